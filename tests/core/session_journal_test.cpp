/*
 * Checks the journal that keeps a count on disk until it is exported: when it is begun, when it is
 * removed, and how the next run offers it back. LeaveCount plays an earlier run that ended without
 * exporting, and the fixture's own session, which shares its state folder, then finds what was
 * left. While a session is running, its journal has to be settled before a test looks at the file;
 * HasJournal does that itself. Other tests change or move the picture between the two runs, damage
 * the journal, or give a state folder that cannot be written, or none.
 */
#include "journal/journal_folder.h"
#include "journal/journal_reader.h"
#include "journal/picture_identity.h"
#include "journal/unfinished_counts.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "session/counting_session.h"
#include "core/journal_support.h"
#include "core/session_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace tallyra {
namespace {

namespace fs = std::filesystem;

using testing::MessageOf;
using testing::Notices;
using testing::ScratchFolder;
using testing::ScriptedPrompts;
using testing::Slurp;

// Matches only the shape of a date and time, since the moment of writing differs from run to run.
const std::string kDate = R"(\d{4}-\d\d-\d\d \d\d:\d\d)";

// Three pictures and the count beside the second, with the state folder of
// the test's own, where a run of the program before this one may have
// left a count unfinished.
class SessionJournal : public ::testing::Test {
protected:
    SessionJournal()
    {
        WritePicture("cells1.bmp", 200);
        WritePicture("cells2.bmp", 120);
        // The names show that a series is ordered by number: cells2 is later reported as 2 / 3,
        // where plain text order would put cells10 before it.
        WritePicture("cells10.bmp", 60);
        folder.Write("cells2.txt", "; cells2.bmp\r\nR 5 5\r\n");
        session.AddListener(&notices);
    }
    ~SessionJournal() override { session.RemoveListener(&notices); }

    void WritePicture(const std::string &name, int width, int height = 100) const
    {
        WriteBmpFile(RasterRows(Raster(width, height, Rgb{90, 120, 150})), folder / name);
    }
    fs::path State() const { return folder.path() / "state"; }
    // The file is found by the picture's path and not by its contents, so a picture that was
    // rewritten, or moved away, still leads to its journal under the old name.
    fs::path JournalOf(const std::string &name) const { return JournalFileOf(State(), PictureKeyPath(folder / name)); }
    bool HasJournal(const std::string &name)
    {
        // Without this the file could be looked for before a write or a removal was done, and the
        // answer would depend on timing.
        session.SettleJournal();
        return fs::exists(JournalOf(name));
    }

    // A run of the program that opens `name`, places `markers` markers at
    // `pointSize` and ends as a killed one does, its journal left behind.
    // Gives the markers it left.
    std::vector<Marker> LeaveCount(const std::string &name, int markers,
                                   std::int32_t pointSize = MarkerStore::kStartPointSize)
    {
        ScriptedPrompts answers;
        // Goes out of scope at the end of the function with its markers not exported. Its
        // destructor leaves the journal, which is what the next session finds.
        CountingSession run(answers, State());
        answers.files.push_back(folder / name);
        run.OpenImage();
        // Fifteen markers to a row, the classes taken in turn. Marker 16 is at 7,12, and marker
        // 149, the last of the largest count used, at 59,84, which still fits the narrowest
        // picture, 60 by 100.
        for (int i = 0; i < markers; ++i)
            run.store().AddMarker(kMarkerClasses[i % 4], 3 + i % 15 * 4, 3 + i / 15 * 9);
        // Done after the placing, so that the size has to be brought back from a change to the
        // whole count.
        run.store().ResizeAll(pointSize);
        return run.store().Markers();
    }
    void Open(const std::string &name)
    {
        prompts.files.push_back(folder / name);
        session.OpenImage();
    }
    void Place(std::int32_t x, std::int32_t y) { session.store().AddMarker(MarkerClass::R, x, y); }

    ScratchFolder folder;
    ScriptedPrompts prompts;
    // Needs prompts and folder, through State(), and so must stay declared after them.
    CountingSession session{prompts, State()};
    Notices notices;
};

// An answer to the question, with the picture as it was counted or altered since.
struct RestoreCase {
    const char *name;
    RestoreAnswer answer;
    bool pictureChanged;
};

void PrintTo(const RestoreCase &c, std::ostream *out) { *out << c.name; }

class RestoreQuestion : public SessionJournal, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreQuestion, BringsTheCountBackOrLetsItGo)
{
    const RestoreCase &c = GetParam();
    const std::vector<Marker> left = LeaveCount("cells1.bmp", 150, 30);
    // One pixel wider than the picture that was counted. This must add a sentence to the question
    // but not stand in the way of restoring.
    if (c.pictureChanged)
        WritePicture("cells1.bmp", 201);
    prompts.restoreAnswers.push_back(c.answer);
    Open("cells1.bmp");
    ASSERT_EQ(prompts.restoreQuestions.size(), 1U);
    const std::string changed = c.pictureChanged ? R"( The picture has changed since it was counted\.)" : "";
    EXPECT_TRUE(std::regex_match(prompts.restoreQuestions[0],
                                 std::regex("This picture has an unfinished count of 150 markers from " + kDate
                                            + R"( that was never exported\. Restore it\?)" + changed)))
        << prompts.restoreQuestions[0];
    if (c.answer == RestoreAnswer::Restore) {
        EXPECT_EQ(session.store().Markers(), left);
        // The size belongs to the count too, and must come back with it.
        EXPECT_EQ(session.store().PointSize(), 30);
        EXPECT_EQ(notices.restored, 1);
        EXPECT_EQ(notices.LastNote(), "150 markers restored");
        // Counted as never exported, and not to be undone into the empty
        // picture.
        EXPECT_TRUE(session.history().IsDirty());
        EXPECT_FALSE(session.history().CanUndo());
        // Restoring does not use the journal up: until the export below the count exists nowhere
        // else, and a second crash must not lose it.
        EXPECT_TRUE(HasJournal("cells1.bmp"));
        prompts.files.push_back(folder / "cells1.txt");
        session.ExportMarkersToText();
        EXPECT_FALSE(HasJournal("cells1.bmp"));
    } else {
        EXPECT_EQ(session.store().MarkerCount(), 0);
        EXPECT_EQ(notices.restored, 0);
        EXPECT_FALSE(session.history().IsDirty());
        // Refused, the journal goes at once, so the question is not asked again the next time.
        EXPECT_FALSE(HasJournal("cells1.bmp"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RestoreQuestion,
                         ::testing::Values(RestoreCase{"Restore", RestoreAnswer::Restore, false},
                                           RestoreCase{"Discard", RestoreAnswer::Discard, false},
                                           RestoreCase{"RestoreOverAChangedPicture", RestoreAnswer::Restore, true},
                                           RestoreCase{"DiscardOverAChangedPicture", RestoreAnswer::Discard, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// An answer to the question about markers not exported, and whether the picture may then be left.
struct LeavingCase {
    const char *name;
    UnexportedAnswer answer;
    bool left; // the count may go
};

void PrintTo(const LeavingCase &c, std::ostream *out) { *out << c.name; }

class LeavingTheCount : public SessionJournal, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingTheCount, TakesItsJournalWithIt)
{
    const LeavingCase &c = GetParam();
    Open("cells1.bmp");
    Place(10, 10);
    EXPECT_TRUE(HasJournal("cells1.bmp"));
    prompts.answers.push_back(c.answer);
    // Queued in each case, though it is the Export answer that needs a file to write to.
    prompts.files.push_back(folder / "cells1.txt");
    EXPECT_EQ(session.MayDiscardMarkers(), c.left);
    // The journal must go exactly when the count may. After Cancel the count is still open and not
    // exported, so it stays.
    EXPECT_EQ(HasJournal("cells1.bmp"), !c.left);
}

INSTANTIATE_TEST_SUITE_P(Answers, LeavingTheCount,
                         ::testing::Values(LeavingCase{"Export", UnexportedAnswer::Export, true},
                                           LeavingCase{"Discard", UnexportedAnswer::Discard, true},
                                           LeavingCase{"Cancel", UnexportedAnswer::Cancel, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SessionJournal, ChangesAfterAnExportBeginANewJournalFromTheExportedCount)
{
    Open("cells1.bmp");
    Place(10, 10);
    Place(20, 20);
    prompts.files.push_back(folder / "cells1.txt");
    session.ExportMarkersToText();
    EXPECT_FALSE(HasJournal("cells1.bmp"));
    // An unchanged count leaves with no question, and nothing to journal.
    EXPECT_TRUE(session.MayDiscardMarkers());
    EXPECT_FALSE(HasJournal("cells1.bmp"));
    Place(30, 30);
    ASSERT_TRUE(HasJournal("cells1.bmp"));
    const JournalContent content = ReadJournal(JournalOf("cells1.bmp"));
    // Two markers were exported and one was placed afterwards. The new journal starts from those
    // two and records a single change; starting from nothing, it would give back one marker.
    EXPECT_EQ(content.markers.size(), 3U);
    EXPECT_EQ(content.changes, 1U);
}

TEST_F(SessionJournal, ACountImportedAsExportedNeedsNoJournal)
{
    Open("cells2.bmp");
    prompts.files.push_back(folder / "cells2.txt");
    session.ImportMarkersFromText();
    EXPECT_FALSE(HasJournal("cells2.bmp"));
    // After the first import the count is what the file holds. The same file brought in again,
    // over a count already there, leaves something that no file holds, and so a journal begins.
    prompts.files.push_back(folder / "cells2.txt");
    session.ImportMarkersFromText();
    EXPECT_TRUE(HasJournal("cells2.bmp"));
}

TEST_F(SessionJournal, ADragIsOneChangeAndSoIsAnUndo)
{
    Open("cells1.bmp");
    Place(10, 10);
    // The step joins the twenty moves that follow into one, as for a drag of the mouse. Without it
    // each move would be a change of its own.
    session.BeginStep();
    for (int step = 1; step <= 20; ++step)
        session.store().DragMarker(0, 10 + step, 10 + step, 10, 10);
    session.EndStep();
    session.Undo();
    session.SettleJournal();
    const JournalContent content = ReadJournal(JournalOf("cells1.bmp"));
    // The placing, the drag and the undo. An undo is written as a further change and does not
    // strike out an earlier one, and replaying the three leads from 30 back to 10.
    EXPECT_EQ(content.changes, 3U);
    ASSERT_EQ(content.markers.size(), 1U);
    EXPECT_EQ(content.markers[0].x, 10);
}

TEST_F(SessionJournal, AMoveInTheSeriesOffersTheJournalOverTheCountBeside)
{
    const std::vector<Marker> left = LeaveCount("cells2.bmp", 40);
    session.OpenSeries({folder.path().string()});
    // The series opens at cells1, which has no journal, so there is nothing to ask yet.
    EXPECT_TRUE(prompts.restoreQuestions.empty());
    session.MoveInSeries(1);
    ASSERT_EQ(prompts.restoreQuestions.size(), 1U);
    // The forty markers take the place of the one in cells2.txt and are not added to it.
    EXPECT_EQ(session.store().Markers(), left);
    EXPECT_TRUE(session.history().IsDirty());
    EXPECT_EQ(notices.LastNote(), "2 / 3 · cells2.bmp · 40 markers restored");
    // Leaving it asks, as for any count not exported.
    session.MoveInSeries(1);
    EXPECT_EQ(prompts.questions.size(), 1U);
    EXPECT_EQ(session.ImageFileName(), folder / "cells2.bmp");
}

TEST_F(SessionJournal, TheJournalBeginsWithTheCountBeside)
{
    session.OpenSeries({folder / "cells2.bmp"});
    Place(50, 50);
    session.SettleJournal();
    const JournalContent content = ReadJournal(JournalOf("cells2.bmp"));
    // One marker from cells2.txt and the one just placed. What was read from the file is the
    // starting point and not a change, so only one change is counted.
    EXPECT_EQ(content.markers.size(), 2U);
    EXPECT_EQ(content.changes, 1U);
}

TEST_F(SessionJournal, BlindCountingHidesTheNumberInTheQuestion)
{
    LeaveCount("cells1.bmp", 7);
    session.ToggleBlindCounting();
    Open("cells1.bmp");
    ASSERT_EQ(prompts.restoreQuestions.size(), 1U);
    EXPECT_TRUE(
        std::regex_match(prompts.restoreQuestions[0], std::regex("This picture has an unfinished count from " + kDate
                                                                 + R"( that was never exported\. Restore it\?)")))
        << prompts.restoreQuestions[0];
    // Neither the question nor this note may tell the seven.
    EXPECT_EQ(notices.LastNote(), "The count is restored");
}

// The parameter is the version number put into the journal.
class AnEarlierVersion : public SessionJournal, public ::testing::WithParamInterface<std::uint16_t> {};

// A journal that the program wrote before it journalled what came later
// gives its count back as it did then.
TEST_P(AnEarlierVersion, GivesItsCountBack)
{
    const std::vector<Marker> left = LeaveCount("cells1.bmp", 20, 12);
    const std::string file = JournalOf("cells1.bmp").string();
    // The journal is written by the session as it is now and then gets the earlier version, which
    // has to happen before the picture is opened.
    testing::Spit(file, testing::WithVersion(Slurp(file), GetParam()));
    Open("cells1.bmp");
    ASSERT_EQ(prompts.restoreQuestions.size(), 1U);
    EXPECT_EQ(session.store().Markers(), left);
    EXPECT_EQ(session.store().PointSize(), 12);
    EXPECT_EQ(notices.LastNote(), "20 markers restored");
}

INSTANTIATE_TEST_SUITE_P(Versions, AnEarlierVersion, ::testing::Values(1, 2, 3),
                         [](const auto &info) { return "Version" + std::to_string(info.param); });

TEST_F(SessionJournal, AJournalThatDoesNotReadIsKeptAndSaidSo)
{
    // No earlier run has made the state folder in this test, so it must exist before the file can
    // be put there.
    fs::create_directories(State());
    testing::Spit(JournalOf("cells1.bmp").string(), "not a journal at all");
    Open("cells1.bmp");
    EXPECT_TRUE(prompts.restoreQuestions.empty());
    EXPECT_EQ(notices.LastNote(),
              JournalOf("cells1.bmp").string() + ": not a journal; this count is not journalled while it is there");
    Place(10, 10);
    session.SettleJournal();
    // Even after a marker was placed the file must be unchanged, since writing a new journal would
    // destroy whatever it held.
    EXPECT_EQ(Slurp(JournalOf("cells1.bmp").string()), "not a journal at all");
}

TEST_F(SessionJournal, NextWithNoPictureOffersTheUnfinishedCounts)
{
    LeaveCount("cells1.bmp", 3);
    LeaveCount("cells10.bmp", 1);
    LeaveCount("cells2.bmp", 12);
    // Altered and then moved away, so both remarks would fit. The list must give just the one
    // about the missing picture.
    WritePicture("cells2.bmp", 121);
    fs::create_directories(folder.path() / "moved");
    fs::rename(folder / "cells2.bmp", folder.path() / "moved" / "cells2.bmp");
    // Listed the latest first.
    const auto now = fs::file_time_type::clock::now();
    // The runs above may end within the same tick of the clock, so the times are set by hand. One,
    // two and three hours ago give the order cells10, cells2, cells1, which is neither the order
    // of writing nor that of the names.
    fs::last_write_time(JournalOf("cells1.bmp"), now - std::chrono::hours(3));
    fs::last_write_time(JournalOf("cells10.bmp"), now - std::chrono::hours(1));
    fs::last_write_time(JournalOf("cells2.bmp"), now - std::chrono::hours(2));
    WritePicture("cells1.bmp", 200, 101);
    // Reads the date from inside the journal, which the changed file times do not touch.
    const auto date = [&](const std::string &name) { return JournalDate(ReadJournal(JournalOf(name)).written); };

    // Going back with no picture open does not bring up the list; only going forward does.
    session.MoveInSeries(-1);
    EXPECT_EQ(notices.LastNote(), "No series: open a picture first");
    EXPECT_TRUE(prompts.lists.empty());
    session.MoveInSeries(1);
    ASSERT_EQ(prompts.lists.size(), 1U);
    EXPECT_EQ(
        prompts.lists[0],
        (std::vector<std::string>{
            (folder / "cells10.bmp") + " · 1 marker · " + date("cells10.bmp"),
            (folder / "cells2.bmp") + " · 12 markers · " + date("cells2.bmp") + " · the picture is no longer there",
            (folder / "cells1.bmp") + " · 3 markers · " + date("cells1.bmp") + " · the picture has changed since",
        }));
    // Cancelled: the window stays empty, and says nothing more.
    EXPECT_TRUE(session.ImageFileName().empty());
    EXPECT_EQ(notices.notes.size(), 1U);

    // An index into the list above: 1 is cells2, whose picture was moved away.
    prompts.chosen.push_back(1);
    EXPECT_EQ(MessageOf([&] { session.MoveInSeries(1); }),
              (folder / "cells2.bmp") + " is no longer there; tallyra-batch recover writes its count to a marker file");
    EXPECT_TRUE(session.ImageFileName().empty());

    // 2 is cells1, rewritten one pixel taller, which can still be opened and restored.
    prompts.chosen.push_back(2);
    session.MoveInSeries(1);
    EXPECT_EQ(session.ImageFileName(), folder / "cells1.bmp");
    ASSERT_EQ(prompts.restoreQuestions.size(), 1U);
    EXPECT_TRUE(prompts.restoreQuestions[0].ends_with(" The picture has changed since it was counted."));
    EXPECT_EQ(session.store().MarkerCount(), 3);
    // Its folder is the series now.
    session.MoveInSeries(1);
    // The restored count is not exported, so the step to the next picture asks first. That it asks
    // shows there is a series to move in.
    EXPECT_EQ(prompts.questions.size(), 1U);
}

TEST_F(SessionJournal, AStateFolderThatTakesNoFileIsSaidOnceAndCountingGoesOn)
{
    // A plain file with this name makes it impossible to create a folder beneath it, so writing
    // the journal has to fail.
    folder.Write("blocked", "a file where the state folder would be");
    ScriptedPrompts answers;
    CountingSession blocked(answers, folder.path() / "blocked" / "tallyra");
    Notices told;
    blocked.AddListener(&told);
    // Atomic, so that the number is right even if the callback runs on another thread.
    std::atomic<int> waiting{0};
    blocked.OnJournalTrouble([&waiting] { ++waiting; });

    answers.files.push_back(folder / "cells1.bmp");
    blocked.OpenImage();
    blocked.store().AddMarker(MarkerClass::G, 5, 5);
    blocked.SettleJournal();
    // The session only signals that there is trouble. The message reaches the listeners when
    // TellJournalTrouble is called, which lets the caller choose the moment and the thread.
    EXPECT_EQ(waiting, 1);
    blocked.TellJournalTrouble();
    ASSERT_EQ(told.notes.size(), 1U);
    EXPECT_TRUE(told.notes[0].starts_with("Cannot write the journal " + (folder / "blocked/tallyra/")))
        << told.notes[0];

    // A second picture in the same session fails in the same way, but neither the signal nor the
    // note may come again. The two markers placed on it must still count.
    answers.answers.push_back(UnexportedAnswer::Discard);
    answers.files.push_back(folder / "cells10.bmp");
    blocked.OpenImage();
    blocked.store().AddMarker(MarkerClass::G, 5, 5);
    blocked.store().AddMarker(MarkerClass::B, 6, 6);
    blocked.SettleJournal();
    blocked.TellJournalTrouble();
    EXPECT_EQ(told.notes.size(), 1U);
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(blocked.store().MarkerCount(), 2);
    // The listener is declared after the session and is destroyed first, so it has to be taken off
    // by hand before the test ends.
    blocked.RemoveListener(&told);
}

TEST_F(SessionJournal, WithoutAStateFolderNothingIsJournalledOrOffered)
{
    // Leaves a real journal in the fixture's state folder, so that the silence below comes from
    // the missing folder and not from a lack of unfinished counts.
    LeaveCount("cells1.bmp", 3);
    ScriptedPrompts answers;
    CountingSession homeless(answers, std::nullopt);
    Notices told;
    homeless.AddListener(&told);
    homeless.MoveInSeries(1);
    EXPECT_EQ(told.LastNote(), "No series: open a picture first");
    answers.files.push_back(folder / "cells10.bmp");
    homeless.OpenImage();
    homeless.store().AddMarker(MarkerClass::K, 1, 1);
    answers.files.push_back(folder / "cells1.bmp");
    answers.answers.push_back(UnexportedAnswer::Discard);
    homeless.OpenImage();
    EXPECT_TRUE(answers.restoreQuestions.empty());
    // The one file is the journal LeaveCount left. The session without a state folder has neither
    // added to it nor removed it.
    EXPECT_EQ(JournalFiles(State()).size(), 1U);
    homeless.RemoveListener(&told);
}

} // namespace
} // namespace tallyra
