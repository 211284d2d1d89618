/*
 * Sorts the same random items with RadixSort and with std::stable_sort and demands equal results,
 * over key ranges that run from no items at all to the whole of int32.
 */
#include "comparison/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

using namespace tallyra;

namespace {

struct Item {
    std::int32_t major;
    std::int32_t minor;
    // The position in the input. Since == compares it too, two items with equal keys that swapped
    // places make the test fail.
    std::uint32_t index;

    friend bool operator==(const Item &, const Item &) = default;
};

// Both keys of an item are drawn from low to high, both ends included.
struct SortCase {
    const char *name;
    std::int32_t low;
    std::int32_t high;
    std::size_t count;
};

class RadixSortTable : public ::testing::TestWithParam<SortCase> {};

// Against the standard library's stable sort, so that equal keys keep their
// order, on keys that differ in their low bytes only, in every byte, and
// across the sign.
TEST_P(RadixSortTable, OrdersAsAStableSortByTheKeys)
{
    const SortCase c = GetParam();
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> value(c.low, c.high);
    std::vector<Item> items;
    for (std::uint32_t i = 0; i < c.count; ++i)
        items.push_back({value(random), value(random), i});
    std::vector<Item> expected = items;
    std::stable_sort(expected.begin(), expected.end(), [](const Item &l, const Item &r) {
        return std::tie(l.major, l.minor) < std::tie(r.major, r.minor);
    });
    // Key 0 has to be the more significant one, to match the tie of major before minor above.
    RadixSort<2>(items, [](const Item &item, std::size_t k) { return OrderedKey(k == 0 ? item.major : item.minor); });
    EXPECT_EQ(items, expected);
}

// Keys from 0 to 3 give only 16 pairs, so the 500 items of SmallWithTies are bound to hold equal
// ones.
INSTANTIATE_TEST_SUITE_P(Keys, RadixSortTable,
                         ::testing::Values(SortCase{"Empty", 0, 0, 0}, SortCase{"One", -5, 5, 1},
                                           SortCase{"AllEqual", 3, 3, 50}, SortCase{"SmallWithTies", 0, 3, 500},
                                           SortCase{"AcrossTheSign", -300, 300, 2000},
                                           SortCase{"WholeRange", INT32_MIN, INT32_MAX, 2000}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
