#pragma once

#include "batch/arguments.h"
#include "batch/table_writer.h"

namespace tallyra::batch {

// The option of the commands that print a table.
inline constexpr Option kTsvOption{"--tsv", "", false};

inline TableWriter::Format TableFormatFrom(const Arguments &arguments)
{
    return arguments.Has(kTsvOption.name) ? TableWriter::Format::Tsv : TableWriter::Format::Csv;
}

} // namespace tallyra::batch
