/*
 * Checks how the user settles the disagreements between the session's own count and a second one:
 * stepping to one, taking or keeping a side, undoing, exporting the decisions and finding them
 * again after a crash. The shared fixture opens a picture with three markers and shows a second
 * count that leaves three disagreements open. The tests then make the calls behind the keys and
 * read the last note, the markers and the files written. The numbers in the expected notes follow
 * from that setup, so moving one marker in the fixture changes many of the texts. A decision is a
 * step of the undo history even where it changes no marker.
 */
#include "comparison/decisions_file.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "session/counting_session.h"
#include "core/session_support.h"
#include "support/class_letters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {
namespace {

using namespace tallyra::testing;

// Covers the whole 200 by 200 picture, so that with this view a marked disagreement is in view
// wherever it lies.
const IntRect kWhole{0, 0, 200, 200};

// This count: a pair of one class, a pair of two classes (G here, K there)
// and B only here; the second count has G only there. By row: B at 180,60,
// the G at 90,90, the pair at 150,120.
class SessionDisagreements : public ::testing::Test {
protected:
    SessionDisagreements()
    {
        WriteBmpFile(RasterRows(Raster(200, 200, Rgb{90, 120, 150})), folder / "cells.bmp");
        WriteBmpFile(RasterRows(Raster(60, 40, Rgb{90, 120, 150})), folder / "other.bmp");
        // The distances decide the pairs. R at 100,100 and at 103,104 are 5 pixels apart, and G at
        // 150,120 and K at 152,118 about 2.8. The G at 90,90 is about 14 from the nearest marker
        // here and stays alone, as does B.
        folder.Write("cells.txt", "; cells.bmp\r\nR 100 100\r\nG 150 120\r\nB 180 60\r\n");
        folder.Write("second.txt", "; cells.bmp\r\nR 103 104\r\nK 152 118\r\nG 90 90\r\n");
        session.AddListener(&notices);
        // The count in cells.txt is read in with the picture, so a test begins with three markers
        // and a clean history.
        session.OpenSeries({folder / "cells.bmp"});
        ShowSecond();
    }
    ~SessionDisagreements() override { session.RemoveListener(&notices); }

    // For use only while the second count is hidden, since the same call hides one that is shown.
    void ShowSecond()
    {
        prompts.files.push_back(folder / "second.txt");
        session.ToggleSecondCount();
    }
    // N `times`, marking the disagreement reached.
    void Step(int times)
    {
        // With nothing decided, one press marks B, two the G at 90,90 and three the pair; a fourth
        // goes round to B again.
        for (int i = 0; i < times; ++i)
            session.StepDecision(1);
    }
    // Keeps the order of the store, so the tables can tell a marker that was added, which stands
    // last, from one that changed its class in place.
    static std::vector<MarkerLine> MarkersOf(const CountingSession &counted)
    {
        std::vector<MarkerLine> lines;
        for (const Marker &m : counted.store().Markers())
            lines.push_back({m.markerClass, m.CentreX(), m.CentreY()});
        return lines;
    }
    std::vector<MarkerLine> Markers() const { return MarkersOf(session); }
    // Saves over the count's own file. The decisions file takes its name from the one chosen here:
    // cells.txt gives cells.decisions.csv.
    bool Export()
    {
        prompts.files.push_back(folder / "cells.txt");
        return session.ExportMarkersToText();
    }

    ScratchFolder folder;
    ScriptedPrompts prompts;
    CountingSession session{prompts, folder.path() / "state"};
    Notices notices;
};

// The markers as read from cells.txt. Keeping this count's side must leave them so, and undoing a
// decision must lead back to them.
const std::vector<MarkerLine> kCounted{{R, 100, 100}, {G, 150, 120}, {B, 180, 60}};

// One decision, with the markers and the notes that must follow from it.
struct SideCase {
    const char *name;
    // The N presses that mark the disagreement.
    int steps;
    // True presses A and takes the second count's side; false presses X and keeps this count's.
    bool accept;
    std::vector<MarkerLine> after;
    std::string note;
    // The other disagreements' first step after the decision.
    std::string stepNote;
};

void PrintTo(const SideCase &c, std::ostream *out) { *out << c.name; }

// Takes the session and files from the fixture and the case from WithParamInterface, which adds
// parameters to a fixture that has none.
class TakingASide : public SessionDisagreements, public ::testing::WithParamInterface<SideCase> {};

TEST_P(TakingASide, IsOneStepThatUndoTakesBack)
{
    const SideCase &c = GetParam();
    Step(c.steps);
    if (c.accept)
        session.AcceptKey({}, kWhole);
    else
        session.RejectKey({}, kWhole);
    EXPECT_EQ(notices.LastNote(), c.note);
    EXPECT_EQ(Markers(), c.after);
    // A decided disagreement is no longer marked, so a second press of the key cannot hit it by
    // accident.
    EXPECT_FALSE(session.Keyed().has_value());
    // The walk goes on from the place just decided, and the decided one has left the total. After
    // the first of three comes 1 of 2, after the second 2 of 2, and after the third it wraps to 1
    // of 2.
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), c.stepNote);

    // A single Undo has to take back the marker change and the decision together. If only the
    // markers came back, the total below would still be 2 and the note would still speak of a
    // decision.
    session.Undo();
    EXPECT_EQ(Markers(), kCounted);
    session.StepDisagreement(1);
    EXPECT_NE(notices.LastNote().find(" of 3: "), std::string::npos) << notices.LastNote();
    EXPECT_EQ(notices.LastNote().find("decided"), std::string::npos) << notices.LastNote();
    // Redo must likewise restore both halves: the markers, and the tally at the end of the note.
    session.Redo();
    EXPECT_EQ(Markers(), c.after);
    session.StepDisagreement(1);
    EXPECT_TRUE(notices.LastNote().ends_with(" · decided 1 of 3")) << notices.LastNote();
}

// In AGivesThePairTheOthersClass the marker takes the class K but stays at 150,120; it does not
// move to the other count's 152,118. The three X cases leave the markers alone and change only the
// notes.
INSTANTIATE_TEST_SUITE_P(Cases, TakingASide,
                         ::testing::Values(SideCase{"ARemovesTheMarkerOnlyThisCountHas",
                                                    1,
                                                    true,
                                                    {{R, 100, 100}, {G, 150, 120}},
                                                    "The second count's side is taken · decided 1 of 3",
                                                    "Disagreement 1 of 2: only in the second count · decided 1 of 3"},
                                           SideCase{"AAddsTheMarkerOnlyTheOtherHas",
                                                    2,
                                                    true,
                                                    {{R, 100, 100}, {G, 150, 120}, {B, 180, 60}, {G, 90, 90}},
                                                    "The second count's side is taken · decided 1 of 3",
                                                    "Disagreement 2 of 2: two classes · decided 1 of 3"},
                                           SideCase{"AGivesThePairTheOthersClass",
                                                    3,
                                                    true,
                                                    {{R, 100, 100}, {K, 150, 120}, {B, 180, 60}},
                                                    "The second count's side is taken · decided 1 of 3",
                                                    "Disagreement 1 of 2: only in this count · decided 1 of 3"},
                                           SideCase{"XKeepsTheMarkerOnlyThisCountHas", 1, false, kCounted,
                                                    "This count's side is kept · decided 1 of 3",
                                                    "Disagreement 1 of 2: only in the second count · decided 1 of 3"},
                                           SideCase{"XLeavesOutTheMarkerOnlyTheOtherHas", 2, false, kCounted,
                                                    "This count's side is kept · decided 1 of 3",
                                                    "Disagreement 2 of 2: two classes · decided 1 of 3"},
                                           SideCase{"XKeepsThePairsClass", 3, false, kCounted,
                                                    "This count's side is kept · decided 1 of 3",
                                                    "Disagreement 1 of 2: only in this count · decided 1 of 3"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Sets what is marked against what is under the pointer, to show which of the two the key acts on.
struct TargetCase {
    const char *name;
    // The N presses before the key; 0 marks nothing.
    int steps;
    // Holds a proposal first and a disagreement second, and either may be empty.
    UnderPointer under;
    // The part of the picture on screen. A marked disagreement outside it must not be decided
    // unseen.
    IntRect inView;
    std::vector<MarkerLine> after;
    std::string note;
};

void PrintTo(const TargetCase &c, std::ostream *out) { *out << c.name; }

class TheKeysTarget : public SessionDisagreements, public ::testing::WithParamInterface<TargetCase> {};

// Has the kind and place of the fixture's G at 90,90, as if the pointer rested on that marker.
const Disagreement kOnlyThere{Disagreement::Kind::OnlyThere, 90, 90};

TEST_P(TheKeysTarget, TheOneMarkedInViewElseTheOneUnderThePointer)
{
    const TargetCase &c = GetParam();
    Step(c.steps);
    session.AcceptKey(c.under, c.inView);
    EXPECT_EQ(notices.LastNote(), c.note);
    EXPECT_EQ(Markers(), c.after);
}

// The first two cases differ only in the view. One press marks B at 180,60; with the whole picture
// in view A removes it, but a view that ends at 120 leaves B out, and A adds the G under the
// pointer instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, TheKeysTarget,
    ::testing::Values(TargetCase{"TheOneMarkedBeforeTheOneUnderThePointer",
                                 1,
                                 {std::nullopt, kOnlyThere},
                                 kWhole,
                                 {{R, 100, 100}, {G, 150, 120}},
                                 "The second count's side is taken · decided 1 of 3"},
                      TargetCase{"TheOneUnderThePointerWhenTheMarkedIsOutOfView",
                                 1,
                                 {std::nullopt, kOnlyThere},
                                 IntRect{0, 0, 120, 120},
                                 {{R, 100, 100}, {G, 150, 120}, {B, 180, 60}, {G, 90, 90}},
                                 "The second count's side is taken · decided 1 of 3"},
                      TargetCase{"TheOneUnderThePointerWithNoneMarked",
                                 0,
                                 {std::nullopt, kOnlyThere},
                                 kWhole,
                                 {{R, 100, 100}, {G, 150, 120}, {B, 180, 60}, {G, 90, 90}},
                                 "The second count's side is taken · decided 1 of 3"},
                      TargetCase{
                          "NothingUnderThePointer", 0, {}, kWhole, kCounted, "No open disagreement under the pointer"},
                      TargetCase{"AProposalUnderThePointerWithNoneShown",
                                 0,
                                 {7, std::nullopt},
                                 kWhole,
                                 kCounted,
                                 "No open disagreement under the pointer"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SessionDisagreements, ADecidedDisagreementUnderThePointerSaysSo)
{
    // Nothing was stepped to, so the key goes to the disagreement under the pointer.
    session.RejectKey({std::nullopt, kOnlyThere}, kWhole);
    session.AcceptKey({std::nullopt, kOnlyThere}, kWhole);
    EXPECT_EQ(notices.LastNote(), "This disagreement is decided: Ctrl+Z takes the decision back");
    EXPECT_EQ(Markers(), kCounted);
    // With the second count hidden, the keys speak of proposals again, even though a disagreement
    // is still handed in.
    session.ToggleSecondCount();
    session.AcceptKey({std::nullopt, kOnlyThere}, kWhole);
    EXPECT_EQ(notices.LastNote(), "No proposals shown: P proposes from the markers of the class");
}

TEST_F(SessionDisagreements, ThePairMarkedIsRingedWholeAndTheLoneMarkerAlone)
{
    const double size = session.store().PointSize();
    Step(3);
    ASSERT_TRUE(session.Keyed().has_value());
    // G at 150,120 here and K at 152,118 there.
    EXPECT_EQ(session.Keyed()->x, 151);
    EXPECT_EQ(session.Keyed()->y, 119);
    // The ring is centred halfway between the two markers, (150 + 152) / 2 and (120 + 118) / 2.
    // Its diameter is their distance, about 2.83, plus one marker size, which is just enough to
    // enclose both.
    EXPECT_DOUBLE_EQ(session.Keyed()->diameter, std::hypot(2.0, 2.0) + size);
    // The pair was the last of the three, so this step goes round to B. A lone marker gets a ring
    // of its own size.
    Step(1);
    ASSERT_TRUE(session.Keyed().has_value());
    EXPECT_EQ(*session.Keyed(), (KeyedPlace{180, 60, size}));
    // Decided, it is no longer marked, and N passes over it.
    session.RejectKey({}, kWhole);
    EXPECT_FALSE(session.Keyed().has_value());
    Step(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement 1 of 2: only in the second count · decided 1 of 3");
}

TEST_F(SessionDisagreements, BlindCountingHidesHowManyAreDecided)
{
    session.ToggleBlindCounting();
    Step(1);
    session.RejectKey({}, kWhole);
    // The tally is left off, and so is the 1 of 2 in the next note, because either would tell how
    // far the two counts differ.
    EXPECT_EQ(notices.LastNote(), "This count's side is kept");
    Step(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement: only in the second count");
}

TEST_F(SessionDisagreements, ExportWritesTheStandingDecisionsBesideTheCount)
{
    EXPECT_TRUE(Export());
    // With no decision standing, the export writes the count and no decisions file, not even one
    // with a bare header.
    EXPECT_FALSE(std::filesystem::exists(folder / "cells.decisions.csv"));
    Step(1);
    session.RejectKey({}, kWhole);
    Step(1);
    session.AcceptKey({}, kWhole);
    Step(1);
    session.AcceptKey({}, kWhole);
    // The G at 90,90 was decided two lines of keys ago, so this press is refused. Its row below
    // still says other.
    session.RejectKey({std::nullopt, kOnlyThere}, kWhole);
    EXPECT_TRUE(Export());
    EXPECT_EQ(notices.LastNote(), "The decisions are written to cells.decisions.csv");
    // A row holds the place, this count's class, the second count's class and the side that won.
    // The class is empty where that count has no marker, and a pair is listed at this count's
    // place, 150,120.
    EXPECT_EQ(Slurp(folder / "cells.decisions.csv"),
              std::string(kDecisionsHeader) + "\n180,60,B,,this\n90,90,,G,other\n150,120,G,K,other\n");
    // A decision taken back leaves the file, once written again.
    session.Undo();
    // Two steps back undo the pair and then the G at 90,90. The refused key left no step behind;
    // had it done so, the row of the G would still be in the file.
    session.Undo();
    EXPECT_TRUE(Export());
    EXPECT_EQ(Slurp(folder / "cells.decisions.csv"), std::string(kDecisionsHeader) + "\n180,60,B,,this\n");
}

TEST_F(SessionDisagreements, DecisionsNotWrittenAreAskedForBeforeThePictureGoes)
{
    Step(1);
    session.RejectKey({}, kWhole);
    // Keeping this side changes no marker, so the history is clean and the question below can come
    // only from the decision.
    ASSERT_FALSE(session.history().IsDirty());
    prompts.files.push_back(folder / "other.bmp");
    session.OpenImage();
    // No answer was queued, and the prompts then do not let the picture go.
    ASSERT_EQ(prompts.questions.size(), 1U);
    EXPECT_EQ(prompts.questions.back(), "The decisions on the second count have not been exported. Export them now?");
    EXPECT_EQ(session.ImageFileName(), folder / "cells.bmp");
    // Undone, there is nothing to write.
    session.Undo();
    // The path pushed before the first attempt is still waiting, as that attempt ended at the
    // question, and this call opens it.
    session.OpenImage();
    EXPECT_EQ(prompts.questions.size(), 1U);
    EXPECT_EQ(session.ImageFileName(), folder / "other.bmp");
}

TEST_F(SessionDisagreements, TheCountShownAgainFromItsFileHasItsDecisionsTillThePictureGoes)
{
    Step(1);
    session.RejectKey({}, kWhole);
    // Hiding the count must not drop the decision. It is kept with the picture and applies again
    // when the same file is shown.
    session.ToggleSecondCount();
    ShowSecond();
    EXPECT_TRUE(notices.LastNote().ends_with(" · decided 1 of 3")) << notices.LastNote();
    // Undo reaches the decision while the count is hidden.
    session.ToggleSecondCount();
    session.Undo();
    ShowSecond();
    // The note ends with the score, so no tally follows it. One pair of three markers on each side
    // agrees in class, which gives 2 * 1 / (3 + 3) = 0.333.
    EXPECT_TRUE(notices.LastNote().ends_with("Dice 0.333")) << notices.LastNote();
    session.Redo();
    // The redone decision is not exported, so leaving asks about it. This answer lets it go, and
    // opening the same picture again must not bring it back.
    prompts.answers.push_back(UnexportedAnswer::Discard);
    prompts.files.push_back(folder / "cells.bmp");
    session.OpenImage();
    ShowSecond();
    EXPECT_EQ(notices.LastNote().find("decided"), std::string::npos) << notices.LastNote();
}

// A string of actions, and what the next run has to find after them.
struct CrashCase {
    const char *name;
    // What was done before the crash: N, A and X as the keys, u an undo, r
    // a redo, f an open of a picture that does not read after the
    // decisions were let go.
    std::string done;
    std::vector<MarkerLine> restored;
    // What the decisions file holds after the header; none for no file.
    std::optional<std::string> decisions;
    // How the note must end once the second count is shown again; empty where it must not speak of
    // decisions at all.
    std::string decided;
};

void PrintTo(const CrashCase &c, std::ostream *out) { *out << c.name; }

class ACrashAfterDecisions : public SessionDisagreements, public ::testing::WithParamInterface<CrashCase> {
protected:
    // Plays one letter of the case's string.
    void Do(char action)
    {
        switch (action) {
        case 'N':
            Step(1);
            break;
        case 'A':
            session.AcceptKey({}, kWhole);
            break;
        case 'X':
            session.RejectKey({}, kWhole);
            break;
        case 'u':
            session.Undo();
            break;
        case 'r':
            session.Redo();
            break;
        case 'f':
            folder.Write("broken.bmp", "not a picture");
            prompts.answers.push_back(UnexportedAnswer::Discard);
            prompts.files.push_back(folder / "broken.bmp");
            // The user agrees to drop the decisions, but the new picture fails to load, so the old
            // one stays open and its decisions must still hold.
            EXPECT_FALSE(MessageOf([&] { session.OpenImage(); }).empty());
            break;
        default:
            // Catches a mistyped letter in the table. FAIL returns from the function, which
            // GoogleTest allows only where the function gives back nothing.
            FAIL() << action;
        }
    }
};

// The program dies with the decisions not exported; the next run opens
// the picture, restores its count and shows the same second count again.
TEST_P(ACrashAfterDecisions, LeavesThemInForceOnceTheCountIsRestored)
{
    const CrashCase &c = GetParam();
    for (const char action : c.done)
        Do(action);
    // Has the journal complete on disk before the second session reads it. The first session stays
    // alive to the end of the test, which leaves its journal in place as a killed program would.
    session.SettleJournal();

    ScriptedPrompts again;
    CountingSession later(again, folder.path() / "state");
    Notices told;
    later.AddListener(&told);
    later.OpenSeries({folder / "cells.bmp"});
    // No answer was queued here either, and the markers come back, so restoring is what the
    // prompts answer by themselves.
    ASSERT_EQ(again.restoreQuestions.size(), 1U);
    EXPECT_EQ(MarkersOf(later), c.restored);

    again.files.push_back(folder / "second.txt");
    later.ToggleSecondCount();
    if (c.decided.empty())
        EXPECT_EQ(told.LastNote().find("decided"), std::string::npos) << told.LastNote();
    else
        EXPECT_TRUE(told.LastNote().ends_with(" · " + c.decided)) << told.LastNote();
    // Exporting from the restored session shows that it holds the decisions themselves and not
    // merely their number.
    again.files.push_back(folder / "cells.txt");
    EXPECT_TRUE(later.ExportMarkersToText());
    const auto file = folder / "cells.decisions.csv";
    if (c.decisions)
        EXPECT_EQ(Slurp(file), std::string(kDecisionsHeader) + "\n" + *c.decisions);
    else
        EXPECT_FALSE(std::filesystem::exists(file));
    later.RemoveListener(&told);
}

// The G taken from the second count stands after the three counted markers, and must keep that
// place through the journal.
const std::vector<MarkerLine> kTakenG{{R, 100, 100}, {G, 150, 120}, {B, 180, 60}, {G, 90, 90}};

// In NXNXu the undo takes back the second decision, the G at 90,90, and B's stays. In NXfNX the
// second N must pass over B, already decided before the failed open, and reach the G, which makes
// two decisions of three.
INSTANTIATE_TEST_SUITE_P(
    Cases, ACrashAfterDecisions,
    ::testing::Values(CrashCase{"ThisCountsSideKept", "NX", kCounted, "180,60,B,,this\n", "decided 1 of 3"},
                      CrashCase{"TheOthersSideTaken", "NNA", kTakenG, "90,90,,G,other\n", "decided 1 of 3"},
                      CrashCase{"AKeptSideTakenBack", "NXu", kCounted, std::nullopt, ""},
                      CrashCase{"ATakenSideTakenBack", "NNNAu", kCounted, std::nullopt, ""},
                      CrashCase{"TakenBackAndMadeAgain", "NXur", kCounted, "180,60,B,,this\n", "decided 1 of 3"},
                      CrashCase{"TheLaterOfTwoTakenBack", "NXNXu", kCounted, "180,60,B,,this\n", "decided 1 of 3"},
                      CrashCase{"BothMadeAroundAPictureThatDidNotOpen", "NXfNX", kCounted,
                                "180,60,B,,this\n90,90,,G,this\n", "decided 2 of 3"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tallyra
