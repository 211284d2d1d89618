/*
 * Checks what a SecondCount reports after matching a MarkerStore against a second list of markers:
 * pairs, agreement figures, disagreements in order, marks to draw, and the steps from one
 * disagreement to the next. The fixture holds one small example with a known outcome, and most
 * tests match it and compare with results written out by hand. Match reads the store as it is at
 * the call, so after an edit it must be called again, unless the count was attached with Follow.
 * The last test carries the marks on into ComposeView and compares pixels.
 */
#include "comparison/second_count.h"

#include "markers/drawn_markers.h"
#include "render/compose_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tallyra;

namespace {

using Kind = Disagreement::Kind;

// The example gives one matched pair, one pair of two classes, one marker only here and two only
// there, which makes four disagreements. The tests use store indices 0, 1 and 2 for the R, G and
// B, so the order of the calls in the constructor matters.
class SecondCountTest : public ::testing::Test {
protected:
    SecondCountTest()
    {
        store.SetBounds(200, 100);
        // Here: a pair of one class, a pair of two classes, one only here.
        store.AddMarker(MarkerClass::R, 10, 10);
        store.AddMarker(MarkerClass::G, 50, 60);
        store.AddMarker(MarkerClass::B, 150, 20);
    }

    MarkerStore store;
    // There: the pairs' partners, one only there and one past the picture.
    std::vector<MarkerLine> there{
        {MarkerClass::R, 13, 14}, {MarkerClass::K, 52, 58}, {MarkerClass::G, 90, 20}, {MarkerClass::R, 250, -5}};
};

TEST_F(SecondCountTest, AgreesWithCompareOnTheSameCounts)
{
    SecondCount second(there);
    second.Match(store);
    // Typed out again instead of read from the store, so that Here() is checked too. The count is
    // built without a radius and must therefore agree with a match at kDefaultMatchRadius.
    const std::vector<MarkerLine> here{{MarkerClass::R, 10, 10}, {MarkerClass::G, 50, 60}, {MarkerClass::B, 150, 20}};
    EXPECT_EQ(second.Here(), here);
    const auto pairs = MatchMarkers(here, there, kDefaultMatchRadius);
    EXPECT_EQ(second.Pairs(), pairs);
    const CountAgreement expected = CompareCounts(here, there, pairs);
    EXPECT_EQ(second.Agreement().total.matched, expected.total.matched);
    EXPECT_EQ(second.Agreement().total.otherClass, expected.total.otherClass);
    EXPECT_EQ(second.Agreement().total.onlyInA, expected.total.onlyInA);
    EXPECT_EQ(second.Agreement().total.onlyInB, expected.total.onlyInB);
    EXPECT_EQ(second.Agreement().total.Dice(), expected.total.Dice());
    const Agreement &t = second.Agreement().total;
    // A pair of two classes is one disagreement, not two: 1 + 1 + 2 = 4 here.
    EXPECT_EQ(second.Disagreements().size(), t.otherClass + t.onlyInA + t.onlyInB);
}

TEST_F(SecondCountTest, DisagreementsComeByRowThenColumnAndMarksAsCompareDrawsThem)
{
    SecondCount second(there);
    second.Match(store);
    // The marker past the picture is marked at the picture's corner.
    EXPECT_EQ(second.Disagreements(), (std::vector<Disagreement>{{Kind::OnlyThere, 200, 0},
                                                                 {Kind::OnlyThere, 90, 20},
                                                                 {Kind::OnlyHere, 150, 20},
                                                                 {Kind::TwoClasses, 50, 60}}));
    // Pairs and markers only here get rings, those only there get crosses. A pair's ring sits on
    // the other count's marker, at 52, 58, while its disagreement is listed at this count's
    // marker, 50, 60. The matched pair has a ring as well. Unlike the disagreements, the crosses
    // keep the order of `there`.
    EXPECT_EQ(second.Marks(), (std::vector<ComparisonMark>{{{MarkerClass::R, 13, 14}, FigureShape::Ring},
                                                           {{MarkerClass::K, 52, 58}, FigureShape::Ring},
                                                           {{MarkerClass::B, 150, 20}, FigureShape::Ring},
                                                           {{MarkerClass::G, 90, 20}, FigureShape::Cross},
                                                           {{MarkerClass::R, 200, 0}, FigureShape::Cross}}));
}

TEST_F(SecondCountTest, FollowsAnEditOfTheStore)
{
    SecondCount second(there);
    second.Match(store);
    // Each edit settles one disagreement: the new G pairs with the one at 90, 20, the G at 50, 60
    // becomes a K like its partner, and the lone B goes. The new marker is appended, so index 2 is
    // still the B.
    store.AddMarker(MarkerClass::G, 91, 21);
    store.SetMarkerClass(1, MarkerClass::K);
    store.RemoveAt(2);
    second.Match(store);
    EXPECT_EQ(second.Disagreements(), (std::vector<Disagreement>{{Kind::OnlyThere, 200, 0}}));
    EXPECT_EQ(second.Agreement().total.matched, 3u);
}

TEST_F(SecondCountTest, UndecidedLeavesOutAsManyAlikeAsTheDecisionsSettle)
{
    // A second B only here at the same centre: two alike disagreements.
    store.AddMarker(MarkerClass::B, 150, 20);
    SecondCount second(there);
    second.Follow(store);
    // The first decision has no class for the other side, as the B is only here. It settles one of
    // the two equal disagreements at 150, 20, so the other stays in the list below.
    const std::vector<Decision> decisions{{150, 20, MarkerClass::B, std::nullopt, DecidedSide::This},
                                          {50, 60, MarkerClass::G, MarkerClass::K, DecidedSide::This}};
    EXPECT_EQ(
        second.Undecided(second.Settled(decisions)),
        (std::vector<Disagreement>{{Kind::OnlyThere, 200, 0}, {Kind::OnlyThere, 90, 20}, {Kind::OnlyHere, 150, 20}}));
    // What the count holds changed, and says so.
    const std::uint64_t before = second.Revision();
    // Takes away the second B. One is left for the one decision, so nothing at 150, 20 remains
    // undecided. The count is attached by Follow, so no new Match is needed.
    store.RemoveAt(3);
    EXPECT_GT(second.Revision(), before);
    EXPECT_EQ(second.Undecided(second.Settled(decisions)),
              (std::vector<Disagreement>{{Kind::OnlyThere, 200, 0}, {Kind::OnlyThere, 90, 20}}));
}

TEST_F(SecondCountTest, TheMarkedPlacesOfADisputeAreWhereItsMarksAre)
{
    SecondCount second(there);
    second.Match(store);
    // The result of DisputeOf is dereferenced unchecked, so the disagreement passed must be one
    // the count holds. A pair gives this count's place first, then the other's.
    EXPECT_EQ(second.MarkedPlaces(*second.DisputeOf({Kind::TwoClasses, 50, 60})),
              (std::vector<MarkerLine>{{MarkerClass::G, 50, 60}, {MarkerClass::K, 52, 58}}));
    // Gives the place at the picture's corner, not the marker's own 250, -5.
    EXPECT_EQ(second.MarkedPlaces(*second.DisputeOf({Kind::OnlyThere, 200, 0})),
              (std::vector<MarkerLine>{{MarkerClass::R, 200, 0}}));
}

struct StepCase {
    const char *name;
    std::int32_t x;
    std::int32_t y;
    Disagreement next;
    Disagreement previous;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class SecondCountSteps : public SecondCountTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SecondCountSteps, GoRoundInTheirOrder)
{
    SecondCount second(there);
    second.Match(store);
    EXPECT_EQ(second.After(GetParam().x, GetParam().y), GetParam().next);
    EXPECT_EQ(second.Before(GetParam().x, GetParam().y), GetParam().previous);
}

// A step goes strictly past the given place, by y first and then by x, and wraps round at both
// ends. From 90, 20 the next is 150, 20 in the same row, and the previous is 200, 0 in spite of
// its larger x, because its row is higher. The place need not be a disagreement: -1, -1 comes
// before them all.
INSTANTIATE_TEST_SUITE_P(
    , SecondCountSteps,
    ::testing::Values(StepCase{"FromTheTop", -1, -1, {Kind::OnlyThere, 200, 0}, {Kind::TwoClasses, 50, 60}},
                      StepCase{"FromTheFirst", 200, 0, {Kind::OnlyThere, 90, 20}, {Kind::TwoClasses, 50, 60}},
                      StepCase{"FromOneInARow", 90, 20, {Kind::OnlyHere, 150, 20}, {Kind::OnlyThere, 200, 0}},
                      StepCase{"FromTheLast", 50, 60, {Kind::OnlyThere, 200, 0}, {Kind::OnlyHere, 150, 20}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SecondCountTest, NoDisagreementNoStep)
{
    // The same three markers as in the store, so each has a partner at distance zero.
    SecondCount second({{MarkerClass::R, 10, 10}, {MarkerClass::G, 50, 60}, {MarkerClass::B, 150, 20}});
    second.Match(store);
    EXPECT_TRUE(second.Disagreements().empty());
    EXPECT_FALSE(second.After(0, 0));
    EXPECT_FALSE(second.Before(0, 0));
}

TEST_F(SecondCountTest, ComposeViewDrawsTheMarksOverTheMarkersOnlyOnThePicture)
{
    LayerStack layers(50);
    layers.SetPhoto(Raster(200, 100, kWhite), 50);
    MarkerFigureCache figures;
    SecondCount second(there);
    second.Match(store);
    const IntRect whole{0, 0, 200, 100};
    Raster plain(200, 100);
    ComposeView(Scene{layers, store, figures}, ViewScale(), whole, kWhite, plain.Row(0), plain.stride());
    Raster overlaid(200, 100);
    ComposeView(Scene{layers, store, figures, &second}, ViewScale(), whole, kWhite, overlaid.Row(0), overlaid.stride());
    // Expected: the plain view with each mark's figure drawn over it.
    Raster expected = plain;
    const std::int32_t size = store.PointSize();
    for (const ComparisonMark &mark : second.Marks()) {
        const MarkerFigure *figure = figures.Get(size, mark.line.markerClass, mark.shape);
        // A figure is a square of `size` pixels centred on its mark, and the limits below keep the
        // part on the picture. For the mark at 200, 0, left is 200 - size / 2, so `to` is size /
        // 2, and the rows start at figure row size / 2: only the lower left quarter is drawn.
        const int left = mark.line.x - size / 2;
        const int top = mark.line.y - size / 2;
        const int from = std::max(0, -left);
        const int to = std::min(size, 200 - left);
        for (int y = std::max(0, top); y < std::min(100, top + size); ++y)
            figure->DrawRow(expected.Row(y) + (left + from) * 3, y - top, from, to);
    }
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(overlaid.Pixel(x, y), expected.Pixel(x, y)) << x << ", " << y;
    // Makes sure that something was drawn at all. This pixel belongs to the cross at 90, 20, where
    // the plain view has no marker; without the check, figures with no pixels would pass the loop
    // above.
    EXPECT_NE(overlaid.Pixel(90 + 5, 20 + 5), plain.Pixel(90 + 5, 20 + 5));
    // The marks belong to the view only: a mask composed with the second count must equal one
    // composed without it.
    Raster mask(200, 100);
    ComposeView(Scene{layers, store, figures, &second}, ViewScale(), whole, kWhite, mask.Row(0), mask.stride(),
                Composition::Mask);
    Raster plainMask(200, 100);
    ComposeView(Scene{layers, store, figures}, ViewScale(), whole, kWhite, plainMask.Row(0), plainMask.stride(),
                Composition::Mask);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(mask.Pixel(x, y), plainMask.Pixel(x, y));
}

} // namespace
