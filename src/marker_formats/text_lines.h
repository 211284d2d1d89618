#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

// Calls onLine(line, number) for each line of the text, numbered from 1,
// its LF or CR LF end dropped. A last line without an end counts; an empty
// text has no line.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine)
{
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        onLine(line, ++number);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// The fields of a line split at every `separator`.
std::vector<std::string_view> SplitFields(std::string_view line, char separator);

// "line N"
std::string LineAt(std::size_t number);

// A number written the shortest way that reads back to the same double,
// as Python and Java write them ("10.5", "-3.25").
std::string ShortestNumber(double value);

} // namespace tallyra
