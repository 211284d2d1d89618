#include "marker_formats/csv_records.h"

#include "base/error.h"
#include "marker_formats/text_lines.h"

namespace tallyra {

namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';

} // namespace

bool CsvRecords::Next()
{
    fields_.clear();
    // Empty lines between records are none.
    while (position_ < text_.size() && (text_[position_] == '\n' || text_[position_] == '\r')) {
        if (text_[position_] == '\n')
            ++line_;
        ++position_;
    }
    if (position_ >= text_.size())
        return false;
    recordLine_ = line_;
    std::string field;
    bool quoted = false;
    while (position_ < text_.size()) {
        const char c = text_[position_++];
        if (quoted) {
            if (c == kQuote) {
                if (position_ < text_.size() && text_[position_] == kQuote) {
                    field += kQuote;
                    ++position_;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n')
                    ++line_;
                field += c;
            }
        } else if (c == kQuote && field.empty()) {
            quoted = true;
        } else if (c == kComma) {
            fields_.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            ++line_;
            break;
        } else if (c == '\r' && position_ < text_.size() && text_[position_] == '\n') {
            continue;
        } else {
            field += c;
        }
    }
    if (quoted)
        throw Error(LineAt(recordLine_) + ": a quoted field has no closing quote");
    fields_.push_back(std::move(field));
    return true;
}

std::string CsvField(std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string quoted(1, kQuote);
    for (const char c : field) {
        if (c == kQuote)
            quoted += kQuote;
        quoted += c;
    }
    quoted += kQuote;
    return quoted;
}

} // namespace tallyra
