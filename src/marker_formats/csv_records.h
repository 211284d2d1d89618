#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

// The records of a CSV text as Python's csv module writes them (napari's
// write_csv) and as the points command writes them: fields split by
// commas, a field in double quotes holding commas, line ends and doubled
// quotes; lines end in LF or CR LF. Empty lines hold no record.
class CsvRecords {
public:
    explicit CsvRecords(std::string_view text) : text_(text) {}

    // Reads the next record; false at the end of the text. Raises Error
    // "line N: a quoted field has no closing quote".
    bool Next();
    const std::vector<std::string> &fields() const { return fields_; }
    // The line the record starts on, from 1.
    std::size_t line() const { return recordLine_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t line_ = 1;
    std::size_t recordLine_ = 0;
    std::vector<std::string> fields_;
};

// A field as CSV writes it: quoted, quotes doubled, when it holds a comma,
// a quote or a line end.
std::string CsvField(std::string_view field);

} // namespace tallyra
