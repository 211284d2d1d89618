#pragma once

#include "batch/arguments.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tallyra::batch {

// Writes rows as CSV (fields with a comma, quote or line end are quoted,
// quotes doubled) or as tab-separated values (tab, CR, LF and backslash
// written as \t, \r, \n and \\). Rows end with LF.
class TableWriter {
public:
    enum class Format { Csv, Tsv };

    TableWriter(std::ostream &out, Format format) : out_(out), format_(format) {}

    void Row(const std::vector<std::string> &fields);

private:
    void Field(const std::string &field);

    std::ostream &out_;
    Format format_;
};

// The option of the commands that print a table.
inline constexpr Option kTsvOption{"--tsv", "", false};

TableWriter::Format TableFormatFrom(const Arguments &arguments);

// The total of the class counts of a row.
std::uint64_t TotalOf(const std::array<std::uint64_t, 4> &counts);

// Appends the columns R, G, B, K and total of a table row.
void AppendClassCounts(std::vector<std::string> &row, const std::array<std::uint64_t, 4> &counts);

} // namespace tallyra::batch
