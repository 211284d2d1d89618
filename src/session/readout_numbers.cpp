#include "session/readout_numbers.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tallyra {

namespace {

// Enough places that the digits before them are the exact value's, not
// rounded: a double of 0.0001 or more ends within far fewer.
constexpr int kExactPlaces = 60;

// The exact decimal digits of `value`, with kExactPlaces after the point.
std::string ExactDigits(double value)
{
    std::array<char, 400> text{};
    const int length = std::snprintf(text.data(), text.size(), "%.*f", kExactPlaces, value);
    return std::string(text.data(), std::size_t(length));
}

} // namespace

std::string GroupedNumber(std::uint64_t n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string FixedDecimals(double value, int decimals)
{
    const std::string exact = ExactDigits(value);
    const std::size_t point = exact.find('.');
    std::string kept = exact.substr(0, point + std::size_t(decimals) + 1);
    if (exact[point + std::size_t(decimals) + 1] >= '5') {
        // Carry the rounding up through the digits, past the point.
        std::size_t i = kept.size();
        while (i-- > 0) {
            if (kept[i] == '.')
                continue;
            if (kept[i] != '9') {
                ++kept[i];
                break;
            }
            kept[i] = '0';
            if (i == 0)
                kept.insert(kept.begin(), '1');
        }
    }
    if (decimals == 0)
        kept.pop_back();
    return kept;
}

std::string SignificantDigits(double value, int digits)
{
    const int magnitude = int(std::floor(std::log10(value)));
    std::string text = FixedDecimals(value, std::max(0, digits - 1 - magnitude));
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

} // namespace tallyra
