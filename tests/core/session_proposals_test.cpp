/*
 * Checks a counting session's proposals from the learning run to the decisions, the audit, the
 * export and the recovery from the journal. The fixture opens a synthetic picture whose true
 * centres are known and clicks some of them, so that the rest are what a run should find. A run
 * finishes through a callback, after which the session must be told to take its result; only then
 * is there a book of proposals to read. The same call starts a run, cancels one that is going, or
 * hides proposals already shown. Decisions are checked in the marker store, the book and the undo
 * history, which have to agree.
 */
#include "markers/marker_text_file.h"
#include "journal/journal_folder.h"
#include "journal/journal_reader.h"
#include "journal/picture_identity.h"
#include "proposals/audit_fields.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "session/counting_session.h"
#include "core/session_support.h"
#include "support/synthetic_micrograph.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace tallyra {
namespace {

using testing::Notices;
using testing::ScratchFolder;
using testing::ScriptedPrompts;

constexpr double kDiameter = 16;
constexpr int kSide = 500;

// A fluorescence picture of 60 nuclei well apart, their centres known, and
// a session that counts it.
class SessionProposals : public ::testing::Test {
protected:
    SessionProposals()
    {
        testing::MicrographRecipe recipe;
        recipe.name = "proposals";
        recipe.width = kSide;
        recipe.height = kSide;
        recipe.diameter = kDiameter;
        recipe.single = 60;
        picture_ = testing::MakeMicrograph(recipe);
        WriteBmpFile(RasterRows(picture_.ToRaster()), folder / "cells.bmp");
        WriteBmpFile(RasterRows(Raster(300, 200, Rgb{90, 120, 150})), folder / "other.bmp");
        session.AddListener(&notices);
        // The callback only fulfils the promise; the result is taken later, by the test's own call
        // to TakeProposals.
        session.OnProposalsFinished([this] { finished_.set_value(); });
        prompts.files.push_back(folder / "cells.bmp");
        session.OpenImage();
    }
    ~SessionProposals() override
    {
        // finished_ and notices are declared after session and are destroyed before it, so a run
        // still going has to be cancelled while the promise its callback uses exists.
        session.CancelProposals();
        session.RemoveListener(&notices);
    }

    // The first `n` true centres in reading order, clicked.
    void Click(std::size_t n, MarkerClass markerClass = MarkerClass::R)
    {
        // Needs n to be no more than the number of true centres. The fixed order lets tests treat
        // Truth()[n] onwards as the nuclei without a marker.
        for (std::size_t i = 0; i < n; ++i)
            session.store().AddMarker(markerClass, Truth()[i].x, Truth()[i].y);
    }
    std::vector<MarkerLine> Truth() const
    {
        std::vector<MarkerLine> truth = picture_.centres;
        // Compares y first and x second, so (300, 10) comes before (20, 11).
        std::sort(truth.begin(), truth.end(),
                  [](const MarkerLine &a, const MarkerLine &b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
        return truth;
    }
    // P, and the proposals taken once the run is done.
    void ProposeAndWait(MarkerClass markerClass = MarkerClass::R)
    {
        // A promise can be fulfilled only once, so each run gets a new one, with its future taken
        // before Propose can start the work that fulfils it.
        finished_ = std::promise<void>();
        std::future<void> done = finished_.get_future();
        session.Propose(markerClass);
        // A run that never ends fails after 60 seconds instead of hanging the test. The assertion
        // leaves only this helper, not the test that called it.
        ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        session.TakeProposals();
        ASSERT_NE(session.ShownProposals(), nullptr);
    }
    // Needs proposals to be shown: while they are hidden, cancelled or not yet taken, the pointer
    // is null.
    const ProposalBook &Book() const { return *session.ShownProposals(); }
    // Rings in audit fields not yet checked are left out, so this can be fewer than the undecided
    // proposals in the book.
    std::vector<std::uint32_t> Open() const { return Book().OpenWithin({0, 0, kSide, kSide}); }
    IntRect Whole() const { return {0, 0, kSide, kSide}; }

    testing::Micrograph picture_;
    ScratchFolder folder;
    ScriptedPrompts prompts;
    CountingSession session{prompts, folder.path() / "state"};
    Notices notices;
    std::promise<void> finished_;
};

TEST_F(SessionProposals, TooFewMarkersSayHowManyMoreAndProposeNothing)
{
    Click(3);
    session.Propose(MarkerClass::R);
    // Three of the five needed are placed, which leaves 2.
    EXPECT_EQ(notices.LastNote(), "Proposals learn from at least 5 markers of R on the picture: 2 more to place");
    EXPECT_EQ(session.ProposalProgress(), std::nullopt);
    // Markers of another class do not count, and blind counting hides the number.
    Click(5, MarkerClass::G);
    session.ToggleBlindCounting();
    session.Propose(MarkerClass::R);
    EXPECT_EQ(notices.LastNote(), "Proposals learn from at least 5 markers of R on the picture");
    EXPECT_EQ(session.ShownProposals(), nullptr);
}

TEST_F(SessionProposals, ProposeTheRestAndNoneNearAMarker)
{
    Click(10);
    ProposeAndWait();
    EXPECT_TRUE(notices.LastNote().starts_with("learnt from 10 markers of R: diameter "));
    const ProposalTally tally = Book().Tally();
    EXPECT_EQ(tally.accepted + tally.rejected, 0U);
    // Proposals in audit fields wait for their check.
    const auto audited = [&](const MarkerLine &m) { return Book().AuditFieldAt(m.x, m.y).has_value(); };
    const std::vector<MarkerLine> truth = Truth();
    // The ten clicked nuclei come first in truth and are passed over; of the other fifty, those in
    // audit fields are left out because their rings are not open yet. The count may differ by 2,
    // since detection need not find exactly the true nuclei.
    const auto shown = std::count_if(truth.begin() + 10, truth.end(), [&](const MarkerLine &m) { return !audited(m); });
    EXPECT_NEAR(double(tally.open), double(shown), 2);
    // Each open ring is held against each marker: a ring of diameter 16 must have its centre at
    // least 8 from all of them.
    for (const std::uint32_t id : Open())
        for (const Marker &m : session.store().Markers())
            EXPECT_GE(std::hypot(m.CentreX() - Book().At(id).line.x, m.CentreY() - Book().At(id).line.y),
                      Book().At(id).diameter / 2);
    // Nothing proposed counts.
    EXPECT_EQ(session.store().MarkerCount(), 10);
}

TEST_F(SessionProposals, AcceptingPlacesAMarkerAtTheCentreAsOneStep)
{
    Click(10);
    ProposeAndWait();
    const std::uint32_t id = Open().front();
    const MarkerLine at = Book().At(id).line;
    EXPECT_TRUE(session.AcceptProposal(id));
    ASSERT_EQ(session.store().MarkerCount(), 11);
    // Ten markers were clicked, so the accepted one is at index 10.
    EXPECT_EQ(session.store().At(10).CentreX(), at.x);
    EXPECT_EQ(session.store().At(10).CentreY(), at.y);
    EXPECT_EQ(Book().At(id).state, ProposalState::Accepted);
    // A proposal already decided is refused and adds no step, so the single Undo below takes back
    // the first acceptance, marker and state together.
    EXPECT_FALSE(session.AcceptProposal(id));
    session.Undo();
    EXPECT_EQ(session.store().MarkerCount(), 10);
    EXPECT_TRUE(Book().IsOpen(id));
    session.Redo();
    EXPECT_EQ(session.store().MarkerCount(), 11);
    EXPECT_EQ(Book().At(id).state, ProposalState::Accepted);
}

TEST_F(SessionProposals, ARejectedPlaceIsNeverProposedAgain)
{
    Click(10);
    ProposeAndWait();
    const std::uint32_t id = Open().front();
    // Kept by value, because the next run replaces the book and its ids, and the place is all that
    // can be compared across runs.
    const MarkerLine at = Book().At(id).line;
    session.RejectKey({id}, Whole());
    EXPECT_EQ(Book().LookOf(id), ProposalLook::Cross);
    session.Propose(MarkerClass::R);
    EXPECT_EQ(session.ShownProposals(), nullptr);
    EXPECT_EQ(notices.LastNote(), "The proposals are hidden: P learns again from the markers");
    ProposeAndWait();
    for (const std::uint32_t open : Open())
        EXPECT_GE(std::hypot(Book().At(open).line.x - at.x, Book().At(open).line.y - at.y),
                  Book().At(open).diameter / 2);
    // The rejection is carried into the new book, and Undo still reaches it there although it was
    // made before the second run.
    EXPECT_EQ(Book().Tally().rejected, 1U);
    session.Undo();
    EXPECT_EQ(Book().Tally().rejected, 0U);
}

TEST_F(SessionProposals, PWhileARunGoesCancelsItAndLeavesNothing)
{
    Click(10);
    session.Propose(MarkerClass::R);
    ASSERT_TRUE(session.ProposalProgress().has_value());
    session.Propose(MarkerClass::R);
    EXPECT_EQ(notices.LastNote(), "Proposing cancelled");
    EXPECT_EQ(session.ProposalProgress(), std::nullopt);
    // Taking after a cancel must not bring up a result from the cancelled run.
    session.TakeProposals();
    EXPECT_EQ(session.ShownProposals(), nullptr);
}

TEST_F(SessionProposals, AnotherPictureCancelsTheRunAndTheProposalsGo)
{
    Click(10);
    ProposeAndWait();
    // The first call hides the proposals shown and the second starts the run that the new picture
    // is to cancel.
    session.Propose(MarkerClass::R);
    session.Propose(MarkerClass::R);
    ASSERT_TRUE(session.ProposalProgress().has_value());
    // The ten markers have not been exported, so opening another picture asks about them first;
    // the answer has to be queued beforehand.
    prompts.answers.push_back(UnexportedAnswer::Discard);
    prompts.files.push_back(folder / "other.bmp");
    session.OpenImage();
    EXPECT_EQ(session.ProposalProgress(), std::nullopt);
    session.TakeProposals();
    EXPECT_EQ(session.ShownProposals(), nullptr);
    EXPECT_EQ(session.store().MarkerCount(), 0);
}

TEST_F(SessionProposals, ExportHoldsOnlyWhatWasConfirmed)
{
    Click(10);
    ProposeAndWait();
    session.AcceptProposal(Open().front());
    // Open() is asked again, since the ring accepted on the line before is no longer in it and
    // another is now at the front.
    session.RejectKey({Open().front()}, Whole());
    prompts.files.push_back(folder / "cells.txt");
    ASSERT_TRUE(session.ExportMarkersToText());
    MarkerStore read;
    // This store has no picture to take its size from, so the bounds are set by hand before the
    // import.
    read.SetBounds(kSide, kSide);
    ImportMarkers(folder / "cells.txt", read);
    EXPECT_EQ(read.Markers(), session.store().Markers());
    // Ten clicked and one accepted; the rejected proposal and the open ones are not in the file.
    EXPECT_EQ(read.MarkerCount(), 11);
    // A rejection changes nothing that an export holds.
    session.RejectKey({Open().front()}, Whole());
    // The export left the history clean and a rejection keeps it so, while an acceptance adds a
    // marker and makes it dirty again.
    EXPECT_FALSE(session.history().IsDirty());
    session.AcceptKey({Open().front()}, Whole());
    EXPECT_TRUE(session.history().IsDirty());
}

TEST_F(SessionProposals, TheReadOutTalliesTheDecisionsUnlessBlind)
{
    Click(10);
    ProposeAndWait();
    // A copy from before the decisions. One acceptance and one rejection each close a ring, so 40
    // open would become 38, while the number of proposals stays.
    const ProposalTally before = Book().Tally();
    session.AcceptKey({Open().front()}, Whole());
    session.RejectKey({Open().front()}, Whole());
    EXPECT_EQ(notices.LastNote(), "proposals " + std::to_string(before.proposals) + " · accepted 1 · rejected 1 · open "
                                      + std::to_string(before.open - 2));
    session.ToggleBlindCounting();
    session.AcceptKey({Open().front()}, Whole());
    EXPECT_EQ(notices.LastNote(), "Proposal accepted");
    session.AcceptKey({}, Whole());
    EXPECT_EQ(notices.LastNote(), "No open proposal under the pointer");
}

TEST_F(SessionProposals, NStepsThroughTheOpenRingsByRowThenColumnAndAActsOnTheOneMarked)
{
    Click(10);
    ProposeAndWait();
    // A copy of the ids, so that open[1] and open[3] go on naming the same rings after others have
    // been decided.
    std::vector<std::uint32_t> open = Open();
    session.StepDecision(1);
    const MarkerLine first = Book().At(open[0]).line;
    EXPECT_EQ(notices.places.back(), std::make_pair(first.x, first.y));
    EXPECT_EQ(notices.LastNote(), "1 of " + std::to_string(open.size()) + " to decide: a proposal");
    ASSERT_TRUE(session.Keyed().has_value());
    EXPECT_EQ(session.Keyed()->x, first.x);
    session.StepDecision(1);
    session.StepDecision(-1);
    EXPECT_EQ(notices.places.back(), std::make_pair(first.x, first.y));
    // A acts on the one marked, not the one under the pointer.
    session.AcceptKey({open[3]}, Whole());
    EXPECT_EQ(Book().At(open[0]).state, ProposalState::Accepted);
    EXPECT_TRUE(Book().IsOpen(open[3]));
    // Acting on the marked ring also clears the mark, which leaves the next key free to use the
    // pointer.
    EXPECT_FALSE(session.Keyed().has_value());
    // Then on the one under the pointer; a marked one out of view gives way.
    session.StepDecision(1);
    // The view is a single pixel at the corner, so the ring just marked is outside it and the one
    // under the pointer is rejected instead.
    session.RejectKey({open[3]}, IntRect{0, 0, 1, 1});
    EXPECT_EQ(Book().At(open[3]).state, ProposalState::Rejected);
    EXPECT_TRUE(Book().IsOpen(open[1]));
    // Going round from the last.
    session.StepDecision(-1);
    session.StepDecision(-1);
    // Two rings have been decided since the first list, so it is read anew. Two steps back go to
    // the last ring and then to the one before it, at size - 2.
    open = Open();
    EXPECT_EQ(notices.places.back(),
              std::make_pair(Book().At(open[open.size() - 2]).line.x, Book().At(open[open.size() - 2]).line.y));
}

TEST_F(SessionProposals, OneListHoldsTheRingsAndTheSecondCountsDisagreementsByRow)
{
    Click(10);
    // The second count has the same ten and one more, in the first row.
    std::string text = "; cells.bmp\r\n";
    // The same ten are written at their own centres and pair up, so the extra R at 250, 2 is the
    // only disagreement. Its y of 2 puts it ahead of the rings in the list.
    for (const Marker &m : session.store().Markers())
        text += "R " + std::to_string(m.CentreX()) + " " + std::to_string(m.CentreY()) + "\r\n";
    text += "R 250 2\r\n";
    prompts.files.push_back(folder.Write("second.txt", text));
    session.ToggleSecondCount();
    ProposeAndWait();
    const std::size_t open = Book().Tally().open;
    session.StepDecision(1);
    EXPECT_EQ(notices.places.back(), std::make_pair(250, 2));
    EXPECT_EQ(notices.LastNote(),
              "1 of " + std::to_string(open + 1) + " to decide: a disagreement, only in the second count");
    // A on the disagreement marked takes the second count's side: its marker.
    session.AcceptKey({}, Whole());
    EXPECT_EQ(notices.LastNote(), "The second count's side is taken · decided 1 of 1");
    EXPECT_EQ(session.store().MarkerCount(), 11);
    // The decided disagreement has left the list, so its length falls from open + 1 to open and
    // the first ring is number 1.
    session.StepDecision(1);
    EXPECT_EQ(notices.LastNote(), "1 of " + std::to_string(open) + " to decide: a proposal");
    // Undone, the disagreement is open again, first in the list.
    session.Undo();
    session.StepDecision(-1);
    EXPECT_EQ(notices.LastNote(),
              "1 of " + std::to_string(open + 1) + " to decide: a disagreement, only in the second count");
    // The disagreement is number 1, so another step back goes round to the last ring, number open
    // + 1.
    session.StepDecision(-1);
    EXPECT_EQ(notices.LastNote(),
              std::to_string(open + 1) + " of " + std::to_string(open + 1) + " to decide: a proposal");
    // Under the pointer a disagreement's mark comes before the ring under
    // it, and once decided gives way to the ring.
    const std::uint32_t ring = Open().front();
    // Holds both a ring and a disagreement under the pointer. The one-pixel view below keeps the
    // ring marked by the last step out of play, so the pointer decides.
    const UnderPointer both{ring, Disagreement{Disagreement::Kind::OnlyThere, 250, 2}};
    session.RejectKey(both, IntRect{0, 0, 1, 1});
    EXPECT_EQ(notices.LastNote(), "This count's side is kept · decided 1 of 1");
    EXPECT_TRUE(Book().IsOpen(ring));
    session.RejectKey(both, IntRect{0, 0, 1, 1});
    EXPECT_EQ(Book().At(ring).state, ProposalState::Rejected);
    // Two steps are taken back, the ring's rejection and then the disagreement's decision, so the
    // disagreement is open again for the last check.
    session.Undo();
    session.Undo();
    // With the rings hidden, N steps through the disagreements as before.
    session.Propose(MarkerClass::R);
    session.StepDecision(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement 1 of 1: only in the second count");
}

// One case of the field test: the name that ends the test's name, the part of the picture in view,
// and whether the field should be accepted under it.
struct FieldCase {
    const char *name;
    IntRect inView;
    bool accepts;
};

// GoogleTest finds this overload by the argument's type and prints the case by name rather than as
// raw bytes.
void PrintTo(const FieldCase &c, std::ostream *out) { *out << c.name; }

// The fixture already derives from Test, so the parameter comes in through WithParamInterface, not
// TestWithParam, which would bring in a second Test base.
class AcceptingAField : public SessionProposals, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(AcceptingAField, TakesEveryOpenRingOfAFieldSeenWholeAsOneStep)
{
    const FieldCase &c = GetParam();
    Click(10);
    ProposeAndWait();
    // The field of the first open ring outside an audit field.
    const std::vector<std::uint32_t> open = Open();
    const MarkerLine at = Book().At(open.front()).line;
    const std::int32_t spacing = 50;
    // Integer division drops the remainder and finds the field's corner: x = 137 gives 137 / 50 *
    // 50 = 100, so the field runs from 100 to 150. The spacing has to equal the session's grid
    // spacing.
    const IntRect field{at.x / spacing * spacing, at.y / spacing * spacing, at.x / spacing * spacing + spacing,
                        at.y / spacing * spacing + spacing};
    // Counted before the acceptance, which closes these rings; each one should add exactly one
    // marker.
    const std::size_t inField = Book().OpenWithin(field).size();
    const std::size_t markers = session.store().MarkerCount();
    session.AcceptField(std::pair(at.x, at.y), c.inView);
    if (!c.accepts) {
        // A refused field leaves the store as it was, and the note tells why.
        EXPECT_EQ(session.store().MarkerCount(), markers);
        EXPECT_TRUE(notices.LastNote().ends_with("is not wholly in view: Shift+A accepts only a field seen whole"));
        return;
    }
    EXPECT_EQ(session.store().MarkerCount(), markers + inField);
    EXPECT_TRUE(Book().OpenWithin(field).empty());
    // A single Undo has to remove the whole field's markers and open all its rings again.
    session.Undo();
    EXPECT_EQ(session.store().MarkerCount(), markers);
    EXPECT_EQ(Book().OpenWithin(field).size(), inField);
}

// A view of 10 by 10 cannot hold a field of side 50, so the second case is refused. The names
// become part of the test names and may hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptingAField,
                         ::testing::Values(FieldCase{"WhollyInView", {0, 0, kSide, kSide}, true},
                                           FieldCase{"PartlyOutOfView", {0, 0, 10, 10}, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SessionProposals, AnAuditFieldShowsItsRingsOnlyOnceCheckedAndTellsHowTheyStand)
{
    Click(10);
    ProposeAndWait();
    // 500 x 500 at the grid's 50: a hundred whole fields, ten audited.
    ASSERT_EQ(Book().Audit().size(), 10U);
    EXPECT_NE(notices.LastNote().find("audit: 10 fields of 100, outlined"), std::string::npos);
    // The audited field with most true nuclei, counted by hand but for one.
    const std::vector<MarkerLine> truth = Truth();
    std::size_t chosen = 0;
    std::size_t most = 0;
    for (std::size_t i = 0; i < Book().Audit().size(); ++i) {
        const WholeField &f = Book().Audit()[i].field;
        const auto n = std::size_t(
            std::count_if(truth.begin(), truth.end(), [&](const MarkerLine &m) { return f.Holds(m.x, m.y); }));
        // The strict comparison keeps the first field when several hold equally many nuclei.
        if (n > most) {
            most = n;
            chosen = i;
        }
    }
    // One nucleus is to be left uncounted, and a second gives the audit something to compare by
    // hand.
    ASSERT_GE(most, 2U);
    const WholeField field = Book().Audit()[chosen].field;
    const IntRect area{field.left, field.top, field.left + field.side, field.top + field.side};
    EXPECT_TRUE(Book().OpenWithin(area).empty());
    // Counted by hand but for one, besides those clicked before.
    std::size_t left = 1;
    // Starts at 10 because the earlier centres were clicked already. The first unclicked nucleus
    // in the field is skipped and the others are added: of four unclicked, three get a marker.
    for (std::size_t i = 10; i < truth.size(); ++i) {
        if (!field.Holds(truth[i].x, truth[i].y))
            continue;
        if (left > 0)
            --left;
        else
            session.store().AddMarker(MarkerClass::R, truth[i].x, truth[i].y);
    }
    std::vector<MarkerLine> counted;
    // Read from the store rather than from truth, so that markers clicked in this field at the
    // start are included.
    for (const Marker &m : session.store().Markers())
        if (field.Holds(m.CentreX(), m.CentreY()))
            counted.push_back({m.markerClass, m.CentreX(), m.CentreY()});
    std::vector<MarkerLine> proposed;
    // Goes through all ids, since OpenWithin gives none for a field not yet checked. A proposal's
    // field is compared with the index in Audit().
    for (std::uint32_t id = 0; id < Book().size(); ++id)
        if (Book().At(id).field == chosen)
            proposed.push_back(Book().At(id).line);
    session.CheckAuditField(std::pair(std::int32_t(field.left + 1), std::int32_t(field.top + 1)));
    // The expected result is worked out apart from the session, with half the learnt diameter as
    // the reach, cut to a whole number: 15 gives 7.
    const AuditResult expected = AuditOf(counted, proposed, std::int32_t(Book().LearntDiameter() / 2));
    EXPECT_EQ(Book().Audit()[chosen].result, expected);
    // Each marker counted by hand is either matched by a proposal or missed, so the two add up to
    // all of them.
    EXPECT_EQ(expected.missed + expected.matched, counted.size());
    // Rows and columns are held from 0 but told from 1, so row 2 and column 4 read as 3,5.
    EXPECT_TRUE(notices.LastNote().starts_with("audit field " + std::to_string(field.row + 1) + ","
                                               + std::to_string(field.column + 1) + ": "
                                               + std::to_string(counted.size()) + " counted by hand, "));
    // The one left uncounted shows its ring now.
    EXPECT_EQ(Book().OpenWithin(area).size(), expected.falseOnes);
    // V elsewhere says what it does.
    session.CheckAuditField(std::pair(std::int32_t(kSide - 1), std::int32_t(kSide - 1)));
    // The field in the last corner may or may not be one of the ten audited, so either note is
    // right.
    EXPECT_TRUE(notices.LastNote().starts_with("Not an audit field") || notices.LastNote().starts_with("audit field"));
}

TEST_F(SessionProposals, APictureOfFewerThanTenWholeFieldsHasNoAudit)
{
    Click(10);
    // At a spacing of 200 a side of 500 holds two whole fields, so the picture has 2 x 2 = 4,
    // under the ten an audit needs.
    session.SetGridSpacing(200);
    ProposeAndWait();
    EXPECT_TRUE(Book().Audit().empty());
    EXPECT_TRUE(notices.LastNote().ends_with("no audit: fewer than 10 whole fields at spacing 200"));
    session.CheckAuditField(std::pair(10, 10));
    EXPECT_EQ(notices.LastNote(), "No audit on this picture");
}

TEST_F(SessionProposals, TheRejectedPlacesComeBackWithACountAfterACrash)
{
    Click(10);
    ProposeAndWait();
    const std::uint32_t id = Open().front();
    session.RejectKey({id}, Whole());
    const MarkerLine at = Book().At(id).line;
    // The journal is read from its file next, so what is pending has to be written out first.
    session.SettleJournal();
    const JournalContent content =
        ReadJournal(JournalFileOf(folder.path() / "state", PictureKeyPath(folder / "cells.bmp")));
    ASSERT_EQ(content.rejected.size(), 1U);
    EXPECT_EQ(content.rejected[0].place, at);

    ScriptedPrompts again;
    // A second session on the same state folder, opened while the first has neither exported nor
    // discarded its count, finds the journal as a crash would leave it.
    CountingSession later(again, folder.path() / "state");
    again.files.push_back(folder / "cells.bmp");
    later.OpenImage();
    // The question is asked once, and the ten markers come back with it.
    ASSERT_EQ(again.restoreQuestions.size(), 1U);
    EXPECT_EQ(later.store().MarkerCount(), 10);
    std::promise<void> finished;
    // ProposeAndWait works on the fixture's session, so this one needs a promise and callback of
    // its own.
    later.OnProposalsFinished([&] { finished.set_value(); });
    later.Propose(MarkerClass::R);
    ASSERT_EQ(finished.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    later.TakeProposals();
    ASSERT_NE(later.ShownProposals(), nullptr);
    // The rejection was made in the other session and can have come here only through the journal;
    // the place must still be kept out of the new run's open rings.
    EXPECT_EQ(later.ShownProposals()->Tally().rejected, 1U);
    for (const std::uint32_t open : later.ShownProposals()->OpenWithin(Whole()))
        EXPECT_NE(later.ShownProposals()->At(open).line, at);
}

} // namespace
} // namespace tallyra
