/*
 * Drives a whole counting session over real picture and text files in a scratch folder, with no
 * user interface. Each test queues the answers and file names a user would give in
 * ScriptedPrompts, calls the session, and then reads its state, the questions recorded by the
 * prompts and the messages recorded by Notices. Answers have to be queued before the call that
 * asks for them. The tests cover leaving a picture with unexported markers, reading the count
 * beside a picture, failed opens, the mask, the counting frame, blind counting and the comparison
 * with a second count.
 */
#include "session/counting_session.h"

#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "core/session_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyra {
namespace {

using testing::MessageOf;
using testing::Notices;
using testing::ScratchFolder;
using testing::ScriptedPrompts;
using testing::Slurp;

const std::string kExportQuestion = "The markers have not been exported. Export them now?";

// A folder of three pictures (widths tell them apart; cells10 sorts after
// cells2) and the count of the second beside it.
class CountingSessionTest : public ::testing::Test {
protected:
    // Only the second picture gets a count, so a test can tell from the marker number alone which
    // picture it reached: 2 markers after moving to cells2.bmp, none from a file on cells1.bmp.
    CountingSessionTest()
    {
        WritePicture("cells1.bmp", 40);
        WritePicture("cells2.bmp", 50);
        WritePicture("cells10.bmp", 60);
        folder.Write("cells2.txt", "; cells2.bmp\r\nR 5 5\r\nG 10 10\r\n");
        session.AddListener(&notices);
    }
    // The body of a destructor runs before the members go, and notices, declared last, goes first.
    // Removing the listener here keeps the session from holding a pointer to a destroyed object.
    ~CountingSessionTest() override { session.RemoveListener(&notices); }

    void WritePicture(const std::string &name, int width, int height = 30) const
    {
        WriteBmpFile(RasterRows(Raster(width, height, Rgb{90, 120, 150})), folder / name);
    }
    std::string Shown() const { return session.ImageFileName(); }
    // A click of the marker tool.
    void Place(std::int32_t x, std::int32_t y) { session.store().AddMarker(MarkerClass::R, x, y); }

    // The order of the members matters: the session takes the prompts and a path inside the folder
    // when it is built, so both have to exist before it and outlive it.
    ScratchFolder folder;
    ScriptedPrompts prompts;
    CountingSession session{prompts, folder.path() / "state"};
    Notices notices;
};

struct LeavingCase {
    const char *name;
    UnexportedAnswer answer;
    bool exportConfirmed; // the export dialog is confirmed, not cancelled
    // Whether the session reaches cells2.bmp. If not, cells1.bmp stays with the one marker placed
    // on it.
    bool moved;
    bool written;
};

void PrintTo(const LeavingCase &c, std::ostream *out) { *out << c.name; }

class LeavingUnexportedMarkers : public CountingSessionTest, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingUnexportedMarkers, GoesOnOnlyWhenTheyAreExportedOrLetGo)
{
    const LeavingCase &c = GetParam();
    session.OpenSeries({folder.path().string()});
    Place(12, 14);
    prompts.answers.push_back(c.answer);
    // With no file queued the export dialog counts as cancelled, and the move is then given up as
    // a whole: the marker stays and nothing is written.
    if (c.exportConfirmed)
        prompts.files.push_back(folder / "cells1.txt");
    session.MoveInSeries(1);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{kExportQuestion});
    if (c.answer == UnexportedAnswer::Export) {
        // The size is asserted first because the lines after it index the first entry.
        ASSERT_EQ(prompts.asked.size(), 1U);
        EXPECT_EQ(prompts.asked[0].question, FileQuestion::Export);
        EXPECT_EQ(prompts.asked[0].proposed, folder / "cells1.txt");
    }
    EXPECT_EQ(Shown(), folder / (c.moved ? "cells2.bmp" : "cells1.bmp"));
    // The 2 are the R and the G of cells2.txt, read on arrival; the 1 is the marker placed above.
    EXPECT_EQ(session.store().MarkerCount(), c.moved ? 2 : 1);
    EXPECT_EQ(std::filesystem::exists(folder / "cells1.txt"), c.written);
    if (c.written) {
        EXPECT_TRUE(Slurp(folder / "cells1.txt").ends_with("R 12 14\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LeavingUnexportedMarkers,
                         ::testing::Values(LeavingCase{"Export", UnexportedAnswer::Export, true, true, true},
                                           LeavingCase{"ExportCancelledInTheDialog", UnexportedAnswer::Export, false,
                                                       false, false},
                                           LeavingCase{"Discard", UnexportedAnswer::Discard, false, true, false},
                                           LeavingCase{"Cancel", UnexportedAnswer::Cancel, false, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Follows one marker out to its file and back. The export makes the history clean, so leaving asks
// nothing; returning reads cells1.txt, and the history is clean again because the file already
// holds what is shown. Opening the series is an arrival by name, both steps are arrivals along it.
TEST_F(CountingSessionTest, ExportedMarkersGoWithoutAQuestionAndComeBackWithThePicture)
{
    session.OpenSeries({folder.path().string()});
    Place(12, 14);
    EXPECT_TRUE(session.history().IsDirty());
    prompts.files.push_back(folder / "cells1.txt");
    EXPECT_TRUE(session.ExportMarkersToText());
    EXPECT_FALSE(session.history().IsDirty());
    session.MoveInSeries(1);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(Shown(), folder / "cells2.bmp");
    session.MoveInSeries(-1);
    EXPECT_EQ(session.store().MarkerCount(), 1);
    EXPECT_FALSE(session.history().IsDirty());
    EXPECT_EQ(notices.LastNote(), "1 / 3 · cells1.bmp · 1 marker from cells1.txt");
    EXPECT_EQ(notices.arrivals, (std::vector<Arrival>{Arrival::ByName, Arrival::AlongSeries, Arrival::AlongSeries}));
}

TEST_F(CountingSessionTest, CancelledExportLeavesTheMarkersToBeExported)
{
    Place(3, 3);
    EXPECT_FALSE(session.ExportMarkersToText());
    EXPECT_TRUE(session.history().IsDirty());
    // Outside a series the dialog keeps the name it had.
    EXPECT_EQ(prompts.asked.at(0).proposed, "");
}

// The first import leaves the store equal to the file, so there is nothing to export. The second
// adds to what is there instead of replacing it: 2 + 2 = 4 markers, which no file holds, so the
// history becomes dirty.
TEST_F(CountingSessionTest, ImportIsAsExportedOnlyIntoAnEmptyStore)
{
    prompts.files.push_back(folder / "cells2.txt");
    session.ImportMarkersFromText();
    EXPECT_EQ(session.store().MarkerCount(), 2);
    EXPECT_FALSE(session.history().IsDirty());
    prompts.files.push_back(folder / "cells2.txt");
    session.ImportMarkersFromText();
    EXPECT_EQ(session.store().MarkerCount(), 4);
    EXPECT_TRUE(session.history().IsDirty());
}

struct ArrivalCase {
    const char *name;
    std::string beside; // the text of cells10.txt; empty: none
    bool blind;
    int markers;
    // Stands for two expectations, unexported changes and something to undo, which go together on
    // arrival.
    bool dirty;
    const char *note;
};

void PrintTo(const ArrivalCase &c, std::ostream *out) { *out << c.name; }

// The remainders keep x in 0 ... 59 and y in 0 ... 29, inside the 60 x 30 picture. A marker
// outside would be moved on reading and would make the count dirty. Marker 61, for example,
// becomes "G 1 1".
std::string ManyMarkers(int count)
{
    std::string text = "; cells10.bmp\r\n";
    for (int i = 0; i < count; ++i)
        text += "G " + std::to_string(i % 60) + " " + std::to_string(i % 30) + "\r\n";
    return text;
}

class CountOnArrival : public CountingSessionTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(CountOnArrival, IsReadAndNamedInTheNote)
{
    const ArrivalCase &c = GetParam();
    if (!c.beside.empty())
        folder.Write("cells10.txt", c.beside);
    if (c.blind)
        session.ToggleBlindCounting();
    session.OpenSeries({folder.path().string()});
    // Two steps at once from cells1.bmp, with cells2.bmp passed over. No answer is queued because
    // the first picture has no markers to lose.
    session.MoveInSeries(2);
    EXPECT_EQ(Shown(), folder / "cells10.bmp");
    EXPECT_EQ(session.store().MarkerCount(), c.markers);
    // A count read as it was saved leaves nothing to export or undo.
    EXPECT_EQ(session.history().IsDirty(), c.dirty);
    EXPECT_EQ(session.history().CanUndo(), c.dirty);
    EXPECT_EQ(notices.LastNote(), c.note);
}

INSTANTIATE_TEST_SUITE_P(
    Beside, CountOnArrival,
    ::testing::Values(ArrivalCase{"NotCountedYet", "", false, 0, false, "3 / 3 · cells10.bmp · not counted yet"},
                      ArrivalCase{"ItsCount", "; cells10.bmp\r\nR 5 5\r\n", false, 1, false,
                                  "3 / 3 · cells10.bmp · 1 marker from cells10.txt"},
                      ArrivalCase{"ItsCountWhileBlind", "; cells10.bmp\r\nR 5 5\r\n", true, 1, false,
                                  "3 / 3 · cells10.bmp · counted in cells10.txt"},
                      ArrivalCase{"ThousandsOfMarkers", ManyMarkers(1200), false, 1200, false,
                                  "3 / 3 · cells10.bmp · 1,200 markers from cells10.txt"},
                      // Moved onto the 60 pixels wide picture, so the file no longer holds it.
                      ArrivalCase{"ACountThatDoesNotFit", "; cells10.bmp\r\nR 100 5\r\n", false, 1, true,
                                  "3 / 3 · cells10.bmp · 1 marker from cells10.txt"},
                      ArrivalCase{"ANotesFile", "Bad staining, count again\r\n", false, 0, false,
                                  "3 / 3 · cells10.bmp · cells10.txt beside the picture is not its count: left alone"}),
    [](const auto &info) { return std::string(info.param.name); });

// Opening a picture by name finds the series, all three pictures of the folder, but leaves the
// count beside it unread: 0 markers although cells2.txt holds 2. At the end of the series a
// further step only leaves a note and does not wrap round.
TEST_F(CountingSessionTest, OpenedPictureMakesItsFolderTheSeriesWithoutReadingItsCount)
{
    session.MoveInSeries(1);
    EXPECT_EQ(notices.LastNote(), "No series: open a picture first");
    prompts.files.push_back(folder / "cells2.bmp");
    session.OpenImage();
    EXPECT_EQ(session.store().MarkerCount(), 0);
    EXPECT_EQ(session.series().size(), 3U);
    session.MoveInSeries(1);
    EXPECT_EQ(Shown(), folder / "cells10.bmp");
    session.MoveInSeries(1);
    EXPECT_EQ(Shown(), folder / "cells10.bmp");
    EXPECT_EQ(notices.LastNote(), "The last picture of the series");
}

struct FailedOpenCase {
    const char *name;
    const char *file;
    const char *content; // null: no such file
    const char *message;
};

void PrintTo(const FailedOpenCase &c, std::ostream *out) { *out << c.name; }

class FailedOpen : public CountingSessionTest, public ::testing::WithParamInterface<FailedOpenCase> {};

// The user agrees to discard the marker, yet it is still there after the failure: the old picture
// and its markers go only once the new picture has been read. The same holds for the name, so a
// later export still names cells2.bmp in its first line.
TEST_P(FailedOpen, LeavesTheOldPictureNamedWithItsMarkers)
{
    const FailedOpenCase &c = GetParam();
    if (c.content)
        folder.Write(c.file, c.content);
    prompts.files.push_back(folder / "cells2.bmp");
    session.OpenImage();
    Place(5, 5);
    prompts.answers.push_back(UnexportedAnswer::Discard);
    prompts.files.push_back(folder / c.file);
    // MessageOf catches the exception and returns its text, so the test can go on to look at the
    // state left behind.
    const std::string message = MessageOf([&] { session.OpenImage(); });
    EXPECT_TRUE(message.starts_with(c.message)) << message;
    EXPECT_EQ(Shown(), folder / "cells2.bmp");
    EXPECT_EQ(session.layers().width(), 50);
    EXPECT_EQ(session.store().MarkerCount(), 1);
    // The one arrival is that of cells2.bmp; a failed open announces none.
    EXPECT_EQ(notices.arrivals.size(), 1U);
    // An export names the picture shown.
    prompts.files.push_back(folder / "out.txt");
    session.ExportMarkersToText();
    EXPECT_TRUE(Slurp(folder / "out.txt").starts_with("; " + (folder / "cells2.bmp") + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Files, FailedOpen,
                         ::testing::Values(FailedOpenCase{"JpegNamedBmp", "bad.bmp", "\xff\xd8\xff\xe0 not really",
                                                          "Bitmap image is not valid"},
                                           FailedOpenCase{"Missing", "gone.jpg", nullptr, "Cannot open file "}),
                         [](const auto &info) { return std::string(info.param.name); });

// The failed step leaves the picture and its 2 markers in place but still moves the position in
// the series. The next step therefore starts from cells5.bmp and reaches cells10.bmp; otherwise
// one broken file would block everything after it.
TEST_F(CountingSessionTest, UnreadablePictureOfTheSeriesIsSteppedOver)
{
    folder.Write("cells5.bmp", "no bitmap");
    session.OpenSeries({folder / "cells2.bmp", folder / "cells5.bmp", folder / "cells10.bmp"});
    EXPECT_FALSE(MessageOf([&] { session.MoveInSeries(1); }).empty());
    EXPECT_EQ(Shown(), folder / "cells2.bmp");
    EXPECT_EQ(session.store().MarkerCount(), 2);
    session.MoveInSeries(1);
    EXPECT_EQ(Shown(), folder / "cells10.bmp");
}

TEST_F(CountingSessionTest, MaskIsAskedForAgainUntilABitmapIsNamed)
{
    Place(100, 100);
    // The nullopt is a dialog closed without a name. The refused m.jpg then still stands and is
    // refused again, which is why the .JPG message comes twice for one .jpg name. Only m.bmp ends
    // the questions.
    for (const char *name : {"m.jpg", "", "m.tiff", "m.bmp"})
        prompts.files.push_back(*name ? std::optional<std::string>(folder / name) : std::nullopt);
    session.SaveMarkerMask();
    EXPECT_EQ(prompts.told,
              (std::vector<std::string>{"Can not save mask to a .JPG file", "Can not save mask to a .JPG file",
                                        "Can not save mask to a .TIFF file"}));
    for (const auto &asked : prompts.asked)
        EXPECT_EQ(asked.question, FileQuestion::SavedMask);
    EXPECT_TRUE(std::filesystem::exists(folder / "m.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "m.jpg"));
}

// The session remembers whether the grid came with the frame. If it did, hiding the frame hides
// the grid too; if the grid was already shown, it stays. 25 x 25 pixels are 25 % of a field of 50
// x 50.
TEST_F(CountingSessionTest, FrameShowsTheGridItNeedsAndHidesOnlyThat)
{
    session.ToggleCountingFrame();
    EXPECT_TRUE(session.layers().FrameDrawn());
    EXPECT_EQ(notices.LastNote(), "frame 25 × 25 px, 25 % of the field");
    session.ToggleCountingFrame();
    EXPECT_FALSE(session.layers().GridShown());
    EXPECT_EQ(notices.gridShown, (std::vector<bool>{true, false}));
    EXPECT_EQ(notices.LastNote(), "The counting frame is hidden");

    session.SetGridShown(true);
    session.ToggleCountingFrame();
    session.ToggleCountingFrame();
    EXPECT_TRUE(session.layers().GridShown());
    // Still the two notices from before: neither SetGridShown nor a toggle that leaves the grid as
    // it was adds one.
    EXPECT_EQ(notices.gridShown.size(), 2U);
    // Hiding the grid takes the frame with it; F then shows both again.
    session.ToggleCountingFrame();
    session.SetGridShown(false);
    EXPECT_FALSE(session.layers().Frame().Shown());
    session.ToggleCountingFrame();
    EXPECT_TRUE(session.layers().FrameDrawn());
}

TEST_F(CountingSessionTest, FrameNoteRoundsHalvesUp)
{
    // A spacing typed while the grid is hidden is taken up when it shows.
    session.SetGridSpacing(4);
    session.ToggleCountingFrame();
    EXPECT_EQ(session.layers().Grid().DrawnGridSpacing(), 4);
    // In a field of 4 x 4 the frame 2 x 2 covers 4 / 16 = 25 %, and 3 x 3 covers 9 / 16 = 56.25 %,
    // shown as 56.3. The first two steps give the same whole pixels, so the session has to keep a
    // size finer than the one it draws.
    const std::vector<std::string> expected{"frame 2 × 2 px, 25 % of the field", "frame 2 × 2 px, 25 % of the field",
                                            "frame 3 × 3 px, 56.3 % of the field"};
    for (const std::string &note : expected) {
        session.GrowFrame();
        EXPECT_EQ(notices.LastNote(), note);
    }
}

TEST_F(CountingSessionTest, BlindCountingHidesTheNumberOfAFullStore)
{
    auto &store = session.store();
    // All markers lie on one point, since the capacity counts markers and not places. The next one
    // placed is turned away with a note, and that note must not give the number away once the
    // counting is blind.
    store.Batch([&] {
        for (std::size_t i = 0; i < MarkerStore::kCapacity; ++i)
            store.AddMarker(MarkerClass::K, 4, 4);
    });
    Place(3, 3);
    EXPECT_EQ(notices.LastNote(), "65,535 markers: the store is full");
    session.ToggleBlindCounting();
    EXPECT_EQ(notices.countsHidden, std::vector<bool>{true});
    EXPECT_EQ(notices.LastNote(), "Blind counting: the counts are hidden");
    Place(3, 3);
    EXPECT_EQ(notices.LastNote(), "The store is full");
}

// A pair of one class, a pair of two classes, one only here and one only
// there.
class SessionSecondCount : public CountingSessionTest {
protected:
    // With the radius of 10, the two R are 3 and 4 apart in x and y, a distance of 5, and match. G
    // and K, about 2.8 apart, make the pair of two classes. The G at 90, 90 is about 14 from the
    // nearest marker and stays alone, as does the B.
    SessionSecondCount()
    {
        WritePicture("cells.bmp", 200, 200);
        folder.Write("cells.txt", "; cells.bmp\r\nR 100 100\r\nG 150 120\r\nB 180 60\r\n");
        folder.Write("second.txt", "; cells.bmp\r\nR 103 104\r\nK 152 118\r\nG 90 90\r\n");
        session.OpenSeries({folder / "cells.bmp"});
    }
    // Queues the file first because showing asks for it; a toggle that hides asks for nothing.
    void ShowSecond()
    {
        prompts.files.push_back(folder / "second.txt");
        session.ToggleSecondCount();
    }
};

// Dice is 2 x 1 / (3 + 3) = 0.333, as only the pair of one class counts as agreement. While blind,
// the summary keeps the file and the radius but drops every number, and a step names the kind
// without its position. The 3 changes are show, hide and show.
TEST_F(SessionSecondCount, SummaryTellsTheAgreementUnlessBlind)
{
    ShowSecond();
    ASSERT_NE(session.ShownSecond(), nullptr);
    EXPECT_EQ(prompts.asked.back().question, FileQuestion::SecondCount);
    EXPECT_EQ(notices.LastNote(), "Second count second.txt · radius 10 px · 1 matched, 1 of two classes, "
                                  "1 only here, 1 only there · Dice 0.333");
    session.ToggleSecondCount();
    EXPECT_EQ(session.ShownSecond(), nullptr);
    EXPECT_EQ(notices.LastNote(), "The second count is hidden");
    session.ToggleBlindCounting();
    ShowSecond();
    EXPECT_EQ(notices.LastNote(), "Second count second.txt · radius 10 px");
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement: only in this count");
    EXPECT_EQ(notices.secondChanged, 3);
}

// The steps wrap at both ends, from 3 to 1 and from 1 back to 3. An edit only marks the comparison
// as out of date; the matching is done again by SettleSecondCount or by the next step.
TEST_F(SessionSecondCount, StepsGoRoundTheDisagreementsAndFollowTheEdits)
{
    ShowSecond();
    const std::vector<std::pair<int, const char *>> steps{{1, "Disagreement 1 of 3: only in this count"},
                                                          {1, "Disagreement 2 of 3: only in the second count"},
                                                          {1, "Disagreement 3 of 3: two classes"},
                                                          {1, "Disagreement 1 of 3: only in this count"},
                                                          {-1, "Disagreement 3 of 3: two classes"}};
    for (const auto &[step, note] : steps) {
        session.StepDisagreement(step);
        EXPECT_EQ(notices.LastNote(), note);
    }
    EXPECT_EQ(notices.places.front(), std::make_pair(180, 60));
    EXPECT_EQ(notices.places.at(1), std::make_pair(90, 90));

    // Placing the G only the second count has settles it.
    session.store().AddMarker(MarkerClass::G, 91, 89);
    EXPECT_EQ(notices.secondEdited, 1);
    session.SettleSecondCount();
    session.SettleSecondCount();
    // Two calls, one matching: the second finds nothing changed.
    EXPECT_EQ(notices.secondMatched, 1);
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement 1 of 2: only in this count");
    // A step catches up with an edit not yet settled.
    session.Undo();
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement 2 of 3: only in the second count");
    EXPECT_EQ(notices.secondMatched, 2);
}

TEST_F(SessionSecondCount, GoesWithThePictureAndAnUnreadableFileIsNamed)
{
    ShowSecond();
    prompts.files.push_back(folder / "cells1.bmp");
    session.OpenImage();
    EXPECT_EQ(session.ShownSecond(), nullptr);
    prompts.files.push_back(folder / "missing.txt");
    // Only the path at the start of the message is compared, so the test does not depend on the
    // reason given after it.
    EXPECT_TRUE(MessageOf([&] { session.ToggleSecondCount(); }).starts_with(folder / "missing.txt: "));
    EXPECT_EQ(session.ShownSecond(), nullptr);
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), "No second count: O opens one");
    // Taken just before the edit, so the check holds whatever number the earlier steps have left.
    const int edited = notices.secondEdited;
    session.store().AddMarker(MarkerClass::R, 1, 1);
    EXPECT_EQ(notices.secondEdited, edited);
}

} // namespace
} // namespace tallyra
