/*
 * Checks PlaceCells, a grid that files ids by place, against the ids expected around a point. A
 * lookup takes in the point's cell and its eight neighbours without measuring distance, so from x
 * = 15 it still reports a place at x = 0. Places are removed by the id and place they were added
 * with.
 */
#include "comparison/place_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tallyra;

namespace {

// Sorted, so that the order in which cells are visited does not matter. It asks with class R
// throughout, yet ids of other classes are expected too.
std::vector<std::uint32_t> Around(const PlaceCells &cells, std::int32_t x, std::int32_t y)
{
    std::vector<std::uint32_t> ids;
    cells.ForEachAround({MarkerClass::R, x, y}, [&ids](std::uint32_t id) { ids.push_back(id); });
    std::sort(ids.begin(), ids.end());
    return ids;
}

struct AroundCase {
    const char *name;
    std::int32_t x;
    std::int32_t y;
    std::vector<std::uint32_t> ids;
};

class PlaceCellsAround : public ::testing::TestWithParam<AroundCase> {};

// Cells 10 wide: places 0 and 1 share the cell of (0 ... 9, 0 ... 9), 2 lies
// a cell to the left past 0, 3 two cells right, 4 at the extreme corner.
TEST_P(PlaceCellsAround, FindsThePlacesOfTheNineCellsAndNoMore)
{
    PlaceCells cells(10);
    cells.Add(0, {MarkerClass::R, 0, 0});
    cells.Add(1, {MarkerClass::G, 9, 9});
    cells.Add(2, {MarkerClass::B, -1, 5});
    cells.Add(3, {MarkerClass::K, 25, 5});
    cells.Add(4, {MarkerClass::K, INT32_MIN, INT32_MIN});
    EXPECT_EQ(Around(cells, GetParam().x, GetParam().y), GetParam().ids);
}

// Cells round down below zero as well: from x = 15 they span 0 to 29, which leaves out place 2 at
// x = -1. Rounding toward zero would put it in the first cell. At (35, 35) place 3 is near enough
// in x but not in y.
INSTANTIATE_TEST_SUITE_P(, PlaceCellsAround,
                         ::testing::Values(AroundCase{"InTheFirstCell", 5, 5, {0, 1, 2}},
                                           AroundCase{"OneCellRight", 15, 5, {0, 1, 3}},
                                           AroundCase{"LeftOfZero", -5, 5, {0, 1, 2}},
                                           AroundCase{"TwoCellsAway", 35, 35, {}},
                                           AroundCase{"AtTheCorner", INT32_MIN + 5, INT32_MIN, {4}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlaceCells, ARemovedPlaceGoesFromItsCellOnly)
{
    PlaceCells cells(10);
    cells.Add(7, {MarkerClass::R, 5, 5});
    cells.Add(8, {MarkerClass::R, 6, 6});
    // 7 and 8 share a cell, so taking 7 out must leave 8 findable, and 7 can then be added
    // elsewhere.
    cells.Remove(7, {MarkerClass::R, 5, 5});
    EXPECT_EQ(Around(cells, 5, 5), (std::vector<std::uint32_t>{8}));
    cells.Add(7, {MarkerClass::R, 100, 100});
    EXPECT_EQ(Around(cells, 5, 5), (std::vector<std::uint32_t>{8}));
    EXPECT_EQ(Around(cells, 100, 100), (std::vector<std::uint32_t>{7}));
    cells.Remove(8, {MarkerClass::R, 6, 6});
    EXPECT_EQ(Around(cells, 5, 5), (std::vector<std::uint32_t>{}));
}

} // namespace
