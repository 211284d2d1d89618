#include "comparison/disagreement_decisions.h"

#include "markers/marker_store.h"
#include "comparison/merged_count.h"
#include "comparison/second_count.h"
#include "support/class_letters.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr auto This = DecidedSide::This;
constexpr auto Other = DecidedSide::Other;
constexpr auto Settles = DecisionOutcome::Settles;
constexpr auto CarriedOut = DecisionOutcome::CarriedOut;
constexpr auto Stray = DecisionOutcome::Stray;
constexpr std::optional<MarkerClass> kNoMarker;

// This count: R agreed, G against the other's B, K and R alone. The
// other: B and R paired, R and G alone.
const std::vector<MarkerLine> kThisCount{{R, 10, 10}, {G, 50, 50}, {K, 300, 300}, {R, 400, 400}};
const std::vector<MarkerLine> kOtherCount{{B, 52, 50}, {R, 500, 500}, {R, 12, 11}, {G, 600, 600}};

struct SettleCase {
    const char *name;
    std::vector<Decision> decisions;
    PreferredCount prefer;
    bool withUnpaired;
    std::vector<DecisionOutcome> outcomes;
    std::size_t undecided;
    std::vector<MarkerLine> merged;
};

void PrintTo(const SettleCase &c, std::ostream *out) { *out << c.name; }

class Settlements : public ::testing::TestWithParam<SettleCase> {};

TEST_P(Settlements, MergeAsDecided)
{
    const auto &c = GetParam();
    const auto pairs = MatchMarkers(kThisCount, kOtherCount, kDefaultMatchRadius);
    ASSERT_EQ(pairs, (std::vector<MarkerPair>{{0, 2}, {1, 0}}));
    const Settlement settlement = Settle(kThisCount, kOtherCount, pairs, c.decisions);
    EXPECT_EQ(settlement.outcomes, c.outcomes);
    EXPECT_EQ(settlement.undecided, c.undecided);
    EXPECT_EQ(MergedCount(kThisCount, kOtherCount, pairs, c.prefer, c.withUnpaired, settlement), c.merged);
}

const SettleCase kSettleCases[] = {
    {"UndecidedFollowTheRules",
     {},
     PreferredCount::B,
     true,
     {},
     5,
     {{R, 10, 10}, {B, 50, 50}, {K, 300, 300}, {R, 400, 400}, {R, 500, 500}, {G, 600, 600}}},
    {"TakingTheOthersSide",
     {{50, 50, G, B, Other}, {300, 300, K, kNoMarker, Other}, {500, 500, kNoMarker, R, Other}},
     PreferredCount::A,
     false,
     {Settles, Settles, Settles},
     2,
     {{R, 10, 10}, {B, 50, 50}, {R, 500, 500}}},
    {"KeepingThisSideOverPreferAndUnion",
     {{50, 50, G, B, This}, {400, 400, R, kNoMarker, This}, {600, 600, kNoMarker, G, This}},
     PreferredCount::B,
     true,
     {Settles, Settles, Settles},
     2,
     {{R, 10, 10}, {G, 50, 50}, {K, 300, 300}, {R, 400, 400}, {R, 500, 500}}},
    {"KeepingALoneMarkerWithoutTheUnion",
     {{400, 400, R, kNoMarker, This}, {600, 600, kNoMarker, G, Other}},
     PreferredCount::A,
     false,
     {Settles, Settles},
     3,
     {{R, 10, 10}, {G, 50, 50}, {R, 400, 400}, {G, 600, 600}}},
    // Each found as the count now has it: the other's R at 12, 11 paired
    // with an R; a pair at 10, 10 of the other's class R; no K alone at 1, 1.
    {"CarriedOutAlready",
     {{12, 11, kNoMarker, R, Other}, {10, 10, B, R, Other}, {1, 1, K, kNoMarker, Other}},
     PreferredCount::A,
     false,
     {CarriedOut, CarriedOut, CarriedOut},
     5,
     {{R, 10, 10}, {G, 50, 50}}},
    {"NamingNoDisagreement",
     {{10, 10, R, R, This},
      {1, 1, K, kNoMarker, This},
      {700, 700, kNoMarker, K, Other},
      {50, 50, G, K, Other},
      {50, 50, B, G, Other},
      {300, 300, R, kNoMarker, Other},
      {0, 0, kNoMarker, kNoMarker, Other}},
     PreferredCount::A,
     false,
     {Stray, Stray, Stray, Stray, Stray, CarriedOut, Stray},
     5,
     {{R, 10, 10}, {G, 50, 50}}},
    // One disagreement is decided once: the second decision finds it taken.
    {"DecidedTwice",
     {{300, 300, K, kNoMarker, This}, {300, 300, K, kNoMarker, Other}},
     PreferredCount::A,
     false,
     {Settles, Stray},
     4,
     {{R, 10, 10}, {G, 50, 50}, {K, 300, 300}}},
};

INSTANTIATE_TEST_SUITE_P(Decisions, Settlements, ::testing::ValuesIn(kSettleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Two markers of one class at one centre are two disagreements alike: each
// decision takes the next.
TEST(Settle, TakesAlikeDisagreementsInTurn)
{
    const std::vector<MarkerLine> here{{K, 5, 5}, {K, 5, 5}};
    const Settlement settlement =
        Settle(here, {}, {}, std::vector<Decision>{{5, 5, K, kNoMarker, Other}, {5, 5, K, kNoMarker, This}});
    EXPECT_EQ(settlement.outcomes, (std::vector<DecisionOutcome>{Settles, Settles}));
    EXPECT_EQ(settlement.ofThis, (std::vector<std::optional<DecidedSide>>{Other, This}));
    EXPECT_EQ(MergedCount(here, {}, {}, PreferredCount::A, false, settlement), (std::vector<MarkerLine>{{K, 5, 5}}));
}

// Taking the other's side on every disagreement in the count, then saving
// it, gives the merge the same decisions give on the count as it was.
TEST(Settle, ACountSavedAfterItsDecisionsMergesAsBefore)
{
    const std::vector<Decision> decisions{{50, 50, G, B, Other},
                                          {300, 300, K, kNoMarker, Other},
                                          {500, 500, kNoMarker, R, Other},
                                          {600, 600, kNoMarker, G, This}};
    const std::vector<MarkerLine> carriedOut{{R, 10, 10}, {B, 50, 50}, {R, 400, 400}, {R, 500, 500}};
    const auto before = MatchMarkers(kThisCount, kOtherCount, kDefaultMatchRadius);
    const auto after = MatchMarkers(carriedOut, kOtherCount, kDefaultMatchRadius);
    const Settlement settledBefore = Settle(kThisCount, kOtherCount, before, decisions);
    const Settlement settledAfter = Settle(carriedOut, kOtherCount, after, decisions);
    EXPECT_EQ(settledAfter.outcomes, (std::vector<DecisionOutcome>{CarriedOut, CarriedOut, CarriedOut, Settles}));
    EXPECT_EQ(settledBefore.Decided(), 4u);
    EXPECT_EQ(settledAfter.Decided(), 4u);
    EXPECT_EQ(settledBefore.undecided, 1u);
    EXPECT_EQ(settledAfter.undecided, 1u);
    for (bool withUnpaired : {false, true})
        EXPECT_EQ(MergedCount(carriedOut, kOtherCount, after, PreferredCount::A, withUnpaired, settledAfter),
                  MergedCount(kThisCount, kOtherCount, before, PreferredCount::A, withUnpaired, settledBefore))
            << (withUnpaired ? "with the union" : "without");
}

class SecondCountDecisions : public ::testing::Test {
protected:
    SecondCountDecisions()
    {
        store.SetBounds(200, 100);
        store.AddMarker(R, 10, 10);
        store.AddMarker(G, 50, 60);
        store.AddMarker(B, 150, 20);
    }

    MarkerStore store;
    // The pairs' partners, one only there and one past the picture.
    std::vector<MarkerLine> there{{R, 13, 14}, {K, 52, 58}, {G, 90, 20}, {R, 250, -5}};
};

// The window decides on what the overlay marks: each mark leads to its
// markers, and a decision names them where they are, not where they are
// drawn.
TEST_F(SecondCountDecisions, DecideOnEveryDisagreementShown)
{
    SecondCount second(there);
    second.Follow(store);
    std::vector<Decision> decisions;
    for (const Disagreement &d : second.Disagreements()) {
        const auto dispute = second.DisputeOf(d);
        ASSERT_TRUE(dispute) << d.x << ", " << d.y;
        decisions.push_back(DecisionOn(second.Here(), second.There(), *dispute, Other));
    }
    EXPECT_EQ(decisions, (std::vector<Decision>{{250, -5, kNoMarker, R, Other},
                                                {90, 20, kNoMarker, G, Other},
                                                {150, 20, B, kNoMarker, Other},
                                                {50, 60, G, K, Other}}));
    const Settlement settlement = second.Settled(decisions);
    EXPECT_EQ(settlement.Decided(), 4u);
    EXPECT_EQ(settlement.undecided, 0u);
    EXPECT_EQ(settlement.SideOf(*second.DisputeOf(second.Disagreements().back())), Other);

    // Carried out in the store but for the marker past the picture, they
    // stay decided, and that one is left to settle.
    store.SetMarkerClass(1, K);
    store.RemoveAt(2);
    store.AddMarker(G, 90, 20);
    const Settlement after = second.Settled(decisions);
    EXPECT_EQ(after.outcomes, (std::vector<DecisionOutcome>{Settles, CarriedOut, CarriedOut, CarriedOut}));
    EXPECT_EQ(after.Decided(), 4u);
    EXPECT_EQ(after.undecided, 0u);
    EXPECT_EQ(second.Disagreements(), (std::vector<Disagreement>{{Disagreement::Kind::OnlyThere, 200, 0}}));
}

TEST_F(SecondCountDecisions, FindNoDisputeForAPlaceWithoutOne)
{
    SecondCount second(there);
    second.Follow(store);
    EXPECT_EQ(second.DisputeOf({Disagreement::Kind::OnlyHere, 10, 10}), std::nullopt);
    EXPECT_EQ(second.DisputeOf({Disagreement::Kind::TwoClasses, 150, 20}), std::nullopt);
    EXPECT_EQ(second.DisputeOf({Disagreement::Kind::OnlyThere, 250, -5}), std::nullopt);
    EXPECT_EQ(second.DisputeOf({Disagreement::Kind::OnlyThere, 200, 0}), (Dispute{std::nullopt, 3}));
}

} // namespace
