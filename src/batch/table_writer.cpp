#include "batch/table_writer.h"

#include <numeric>

namespace tallyra::batch {

void TableWriter::Row(const std::vector<std::string> &fields)
{
    const char separator = format_ == Format::Csv ? ',' : '\t';
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out_ << separator;
        Field(fields[i]);
    }
    out_ << '\n';
}

void TableWriter::Field(const std::string &field)
{
    if (format_ == Format::Tsv) {
        for (char c : field) {
            switch (c) {
            case '\t':
                out_ << "\\t";
                break;
            case '\r':
                out_ << "\\r";
                break;
            case '\n':
                out_ << "\\n";
                break;
            case '\\':
                out_ << "\\\\";
                break;
            default:
                out_ << c;
            }
        }
        return;
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out_ << field;
        return;
    }
    out_ << '"';
    for (char c : field) {
        if (c == '"')
            out_ << '"';
        out_ << c;
    }
    out_ << '"';
}

TableWriter::Format TableFormatFrom(const Arguments &arguments)
{
    return arguments.Has(kTsvOption.name) ? TableWriter::Format::Tsv : TableWriter::Format::Csv;
}

std::uint64_t TotalOf(const std::array<std::uint64_t, 4> &counts)
{
    return std::accumulate(counts.begin(), counts.end(), std::uint64_t(0));
}

void AppendClassCounts(std::vector<std::string> &row, const std::array<std::uint64_t, 4> &counts)
{
    for (std::uint64_t count : counts)
        row.push_back(std::to_string(count));
    row.push_back(std::to_string(TotalOf(counts)));
}

} // namespace tallyra::batch
