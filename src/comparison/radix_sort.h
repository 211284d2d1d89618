#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tallyra {

// Flips the sign bit, so that signed 32-bit values order as their unsigned keys.
constexpr std::uint32_t OrderedKey(std::int32_t v) { return std::uint32_t(v) ^ 0x80000000u; }

// Sorts `items` stably by `Keys` unsigned 32-bit keys, `key(item, 0)` the
// most significant: a byte at a time from the least significant, each pass
// linear. Sorting the places of two full counts by comparison took a fifth of
// their matching. Bytes that all items share, as the high bytes of small
// coordinates, take no pass. The items are fewer than 2^32.
template <std::size_t Keys, class T, class Key>
void RadixSort(std::vector<T> &items, const Key &key)
{
    if (items.size() < 2)
        return;
    constexpr std::size_t kDigits = Keys * 4;
    std::vector<std::array<std::uint32_t, 256>> counts(kDigits);
    for (const T &item : items)
        for (std::size_t k = 0; k < Keys; ++k) {
            const std::uint32_t value = key(item, k);
            for (std::size_t b = 0; b < 4; ++b)
                ++counts[(Keys - 1 - k) * 4 + b][(value >> (8 * b)) & 0xFF];
        }
    std::vector<T> moved(items.size());
    for (std::size_t digit = 0; digit < kDigits; ++digit) {
        std::array<std::uint32_t, 256> &count = counts[digit];
        const std::uint32_t first = (key(items.front(), Keys - 1 - digit / 4) >> (8 * (digit % 4))) & 0xFF;
        if (count[first] == items.size())
            continue;
        std::uint32_t at = 0;
        for (std::uint32_t &c : count) {
            const std::uint32_t n = c;
            c = at;
            at += n;
        }
        for (const T &item : items)
            moved[count[(key(item, Keys - 1 - digit / 4) >> (8 * (digit % 4))) & 0xFF]++] = item;
        items.swap(moved);
    }
}

} // namespace tallyra
