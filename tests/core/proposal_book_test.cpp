#include "proposals/proposal_book.h"

#include "markers/marker_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace tallyra {
namespace {

constexpr double kDiameter = 10;

LearntProposals Learnt(const std::vector<std::pair<int, int>> &places, double diameter = kDiameter)
{
    LearntProposals learnt;
    learnt.search.diameter = diameter;
    for (const auto &[x, y] : places)
        learnt.proposals.push_back({x, y, diameter, 20});
    return learnt;
}

class ProposalBookTest : public ::testing::Test {
protected:
    ProposalBookTest() { store.SetBounds(400, 300); }

    MarkerStore store;
    ProposalBook book{store};
};

TEST_F(ProposalBookTest, AMarkerWithinHalfADiameterTakesTheRingAwayWhileItIsThere)
{
    book.Propose(Learnt({{100, 100}, {200, 100}}), MarkerClass::R);
    EXPECT_EQ(book.Tally(), (ProposalTally{2, 0, 0, 2}));
    // Any class; 4.2 px away covers, 5 px does not.
    store.AddMarker(MarkerClass::G, 103, 103);
    EXPECT_EQ(book.LookOf(0), ProposalLook::Hidden);
    EXPECT_EQ(book.Tally(), (ProposalTally{1, 0, 0, 1}));
    store.AddMarker(MarkerClass::R, 205, 100);
    EXPECT_TRUE(book.IsOpen(1));
    // Dragged off, it gives the ring back; removed, too.
    store.MoveMarker(0, 150, 150);
    EXPECT_TRUE(book.IsOpen(0));
    store.MoveMarker(1, 201, 100);
    EXPECT_FALSE(book.IsOpen(1));
    store.RemoveAt(1);
    EXPECT_TRUE(book.IsOpen(1));
    // A whole list at once is counted afresh.
    store.ReplaceMarkers({{MarkerClass::K, 100, 100}, {MarkerClass::K, 200, 100}});
    EXPECT_EQ(book.Tally().open, 0U);
    store.ClearMarkers();
    EXPECT_EQ(book.Tally().open, 2U);
}

TEST_F(ProposalBookTest, ALaterLearningWithdrawsTheOpenOnesAndKeepsTheDecided)
{
    book.Propose(Learnt({{100, 100}, {200, 100}, {300, 100}}), MarkerClass::R);
    book.Decide(0, ProposalState::Accepted);
    book.Decide(1, ProposalState::Rejected);
    // Near the rejected place, nothing; elsewhere, new open ones.
    book.Propose(Learnt({{203, 101}, {300, 102}, {50, 50}}), MarkerClass::R);
    EXPECT_EQ(book.size(), 5U);
    EXPECT_EQ(book.LookOf(2), ProposalLook::Hidden);
    EXPECT_EQ(book.Tally(), (ProposalTally{4, 1, 1, 2}));
    EXPECT_EQ(book.LookOf(1), ProposalLook::Cross);
    // An undo that opens a withdrawn one brings it back into play.
    book.Decide(2, ProposalState::Open);
    EXPECT_TRUE(book.IsOpen(2));
}

TEST_F(ProposalBookTest, OpenOnesGoByRowThenColumnAndRound)
{
    book.Propose(Learnt({{300, 20}, {10, 50}, {100, 20}, {50, 200}}), MarkerClass::R);
    // Ids keep the order found; the steps go by place.
    const auto at = [&](std::uint32_t id) { return std::pair(book.At(id).line.x, book.At(id).line.y); };
    EXPECT_EQ(at(*book.OpenAfter(INT32_MIN, INT32_MIN, false)), std::pair(100, 20));
    EXPECT_EQ(at(*book.OpenAfter(100, 20, false)), std::pair(300, 20));
    EXPECT_EQ(at(*book.OpenAfter(100, 20, true)), std::pair(100, 20));
    EXPECT_EQ(at(*book.OpenAfter(50, 200, false)), std::pair(100, 20));
    EXPECT_EQ(at(*book.OpenBefore(100, 20, false)), std::pair(50, 200));
    EXPECT_EQ(book.OpenBeforePlace(10, 50), 2U);
    book.Decide(2, ProposalState::Accepted);
    EXPECT_EQ(at(*book.OpenAfter(INT32_MIN, INT32_MIN, false)), std::pair(300, 20));
    EXPECT_EQ(book.OpenWithin({0, 0, 200, 100}).size(), 1U);
}

TEST_F(ProposalBookTest, AnAuditFieldHoldsItsRingsBackUntilChecked)
{
    const WholeField field{1, 1, 100, 100, 100};
    book.Propose(Learnt({{150, 150}, {120, 110}, {50, 50}}), MarkerClass::R, std::vector{field});
    EXPECT_EQ(book.Tally(), (ProposalTally{1, 0, 0, 1}));
    EXPECT_EQ(book.AuditFieldAt(199, 199), 0U);
    EXPECT_EQ(book.AuditFieldAt(200, 150), std::nullopt);
    // The counter finds the first and another the detector missed; one of
    // another class does not count.
    store.AddMarker(MarkerClass::R, 151, 152);
    store.AddMarker(MarkerClass::R, 180, 180);
    store.AddMarker(MarkerClass::G, 120, 110);
    const AuditResult result = book.CheckAuditField(0);
    EXPECT_EQ(result, (AuditResult{2, 2, 1, 1, 1}));
    EXPECT_EQ(book.CheckedFields(), 1U);
    EXPECT_EQ(book.CheckedTotal(), result);
    // Its rings are in play now; the G marker covers the one it stands on.
    EXPECT_EQ(book.Tally(), (ProposalTally{1, 0, 0, 1}));
    // A later learning of the class keeps the audit as checked.
    book.Propose(Learnt({{160, 120}}), MarkerClass::R);
    EXPECT_TRUE(book.Audit()[0].checked);
    EXPECT_TRUE(book.IsOpen(3));
}

} // namespace
} // namespace tallyra
