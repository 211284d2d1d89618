#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

// Calls onLine(line, number) for each line of the text, numbered from 1.
// A line ends in LF, CR LF or a CR alone, as Java's Scanner.nextLine reads
// lines (QuPath's PointIO); the end is dropped. A last line without an end
// counts; an empty text has no line.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine)
{
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        onLine(text.substr(0, end), ++number);
        if (end == std::string_view::npos)
            break;
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
}

// The fields of a line split at every `separator`.
std::vector<std::string_view> SplitFields(std::string_view line, char separator);

// "line N"
std::string LineAt(std::size_t number);

// An integer as decimal text, held without a heap allocation, for files of
// many numbers.
class DecimalText {
public:
    explicit DecimalText(long long value);
    std::string_view view() const { return {digits_, size_}; }

private:
    char digits_[24];
    std::size_t size_ = 0;
};

// A number written the shortest way that reads back to the same double,
// as Python and Java write them ("10.5", "-3.25").
std::string ShortestNumber(double value);

} // namespace tallyra
