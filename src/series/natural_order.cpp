#include "series/natural_order.h"

#include <cstddef>

namespace tallyra {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The run of digits that starts at `at`, without its leading zeros.
std::string_view Number(std::string_view name, std::size_t &at)
{
    const std::size_t start = at;
    while (at < name.size() && IsDigit(name[at]))
        ++at;
    std::string_view digits = name.substr(start, at - start);
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// Negative, zero or positive as a sorts before, with or after b; zero when
// only case or leading zeros tell them apart.
int NaturalCompare(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::string_view x = Number(a, i);
            const std::string_view y = Number(b, j);
            // Without leading zeros, the longer run is the larger number.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int order = x.compare(y); order != 0)
                return order;
            continue;
        }
        const char x = Folded(a[i++]);
        const char y = Folded(b[j++]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return (i < a.size()) - (j < b.size());
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    if (const int order = NaturalCompare(a, b); order != 0)
        return order < 0;
    return a < b;
}

} // namespace tallyra
