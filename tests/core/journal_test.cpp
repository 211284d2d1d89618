/*
 * Checks the journal from the outside: a store is edited under a running journal, the file is read
 * back, and the restored store must equal the live one. A table of edits drives the main test, and
 * also fixes how many changes each kind of edit is journalled as. The rest covers the file's life:
 * when it appears, its permissions, removal, change of picture and end, then where it lies and how
 * a picture is recognised. The journal writes on a thread of its own, so a test calls Settle, or
 * lets the journal be destroyed, before it looks at the file.
 */
#include "journal/journal.h"

#include "markers/marker_history.h"
#include "journal/journal_folder.h"
#include "journal/journal_reader.h"
#include "core/journal_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

namespace fs = std::filesystem;

// What an edit of the table may act on. It holds references to the test's own objects and is valid
// only while they live.
struct Edits {
    MarkerStore &store;
    MarkerHistory &history;
    Journal &journal;
};

struct ReplayCase {
    const char *name;
    std::function<void(Edits &)> edit;
    // The changes the journal holds after the start.
    std::size_t changes;
};

// Without this, a failing case would be printed as raw bytes, since GoogleTest cannot show a
// std::function.
void PrintTo(const ReplayCase &c, std::ostream *out) { *out << c.name; }

// Leaves R at 0, G at 1 and K at 2, which the indices in the table rely on, and accounts for the
// first 3 in its counts. The second centre lies outside the 640 by 480 bounds the fixture sets, so
// the replay must agree with whatever the store makes of it.
void AddThree(Edits &e)
{
    e.store.AddMarker(MarkerClass::R, 10, 10);
    e.store.AddMarker(MarkerClass::G, 700, -3);
    e.store.AddMarker(MarkerClass::K, 300, 200);
}

const ReplayCase kReplayCases[] = {
    {"Adds", AddThree, 3},
    {"RemovesTheLastAndOneInside",
     [](Edits &e) {
         AddThree(e);
         // The last goes first, so that both ways of removing meet markers that are there; one is
         // left.
         e.store.RemoveLast();
         e.store.RemoveAt(0);
     },
     5},
    {"InsertsBetween",
     [](Edits &e) {
         AddThree(e);
         e.store.InsertMarker(1, MarkerClass::B, -40, 9000);
     },
     4},
    {"DragsInOneGestureAsOneMove",
     [](Edits &e) {
         AddThree(e);
         // Twenty drags within a gesture add one change to the three additions. The case after
         // this one drags without a gesture, and each of its five steps counts.
         e.journal.BeginGesture();
         for (int step = 0; step < 20; ++step)
             e.store.DragMarker(1, 100 + step * 13, 50 - step * 7, 3, 4);
         e.journal.EndGesture();
     },
     4},
    {"DragsOutsideAGestureStepByStep",
     [](Edits &e) {
         AddThree(e);
         for (int step = 0; step < 5; ++step)
             e.store.DragMarker(0, 10 + step, 400 - step, 19, 0);
     },
     3 + 5},
    {"Relabels",
     [](Edits &e) {
         AddThree(e);
         e.store.SetMarkerClass(2, MarkerClass::B);
     },
     4},
    {"ResizesOddAndBack",
     [](Edits &e) {
         AddThree(e);
         // One change for each resize and one for the addition between them, so 3 + 3. The marker
         // added at the odd size must also come back right after the second resize.
         e.store.ResizeAll(9);
         e.store.AddMarker(MarkerClass::R, 5, 5);
         e.store.ResizeAll(100);
     },
     6},
    {"Clears",
     [](Edits &e) {
         AddThree(e);
         e.store.ClearMarkers();
         e.store.AddMarker(MarkerClass::B, 1, 2);
     },
     5},
    {"ReplacesTheTail",
     [](Edits &e) {
         AddThree(e);
         // One call is one change, however many markers it puts in.
         e.store.ReplaceMarkers({{MarkerClass::G, 1, 1}, {MarkerClass::K, 2, 2}, {MarkerClass::R, 3, 3}}, 1);
     },
     4},
    {"ImportsAsOneBatchWithASize",
     [](Edits &e) {
         AddThree(e);
         // The batch makes 502 calls, one resize, 500 additions and one removal, yet the journal
         // holds only two changes for them.
         e.store.Batch([&] {
             e.store.ResizeAll(13);
             for (int i = 0; i < 500; ++i)
                 e.store.AddMarker(kMarkerClasses[i % 4], i, 2 * i);
             e.store.RemoveAt(1);
         });
     },
     3 + 2},
    {"UndoesAndRedoes",
     [](Edits &e) {
         AddThree(e);
         e.store.ClearMarkers();
         // Undo and redo reach the journal as changes of their own; nothing already written is
         // taken out. After the three additions come a clearing, two undos, a redo, a relabelling
         // and a last undo: nine in all.
         e.history.Undo();
         e.history.Undo();
         e.history.Redo();
         e.store.SetMarkerClass(0, MarkerClass::K);
         e.history.Undo();
     },
     3 + 1 + 1 + 1 + 1 + 1 + 1},
    {"KeepsCentresFarOutside",
     [](Edits &e) {
         constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();
         // The lowest 32-bit number is written as -kFar - 1 because its positive counterpart would
         // overflow. The move then swaps the two extremes, so each coordinate has to hold both
         // ends of the range.
         e.store.InsertMarker(0, MarkerClass::R, kFar, -kFar - 1);
         e.store.MoveMarker(0, -kFar - 1, kFar);
         e.store.ResizeAll(7);
     },
     3},
};

class JournalReplay : public JournalFixture, public ::testing::TestWithParam<ReplayCase> {};

TEST_P(JournalReplay, GivesTheStoreBackFromTheFile)
{
    // The history must be there before the edits, or the undo case would have nothing to take
    // back.
    MarkerHistory history(store_);
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_));
    Edits edits{store_, history, journal};
    GetParam().edit(edits);
    journal.Settle();

    const JournalContent content = ReadJournal(journal.File());
    ExpectSameStore(Restored(content), store_);
    EXPECT_EQ(content.changes, GetParam().changes);
    EXPECT_EQ(content.end, RecordsEnd::Complete);
    EXPECT_EQ(content.picture, IdentifyPicture(picture_));
    // A write that failed would be reported through the handler, so silence here is part of the
    // result.
    EXPECT_TRUE(troubles_.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Edits, JournalReplay, ::testing::ValuesIn(kReplayCases),
                         [](const auto &info) { return std::string(info.param.name); });

class JournalFile : public JournalFixture, public ::testing::Test {};

TEST_F(JournalFile, StartsWithTheWholeStoreOfItsBeginning)
{
    for (int i = 0; i < 1000; ++i)
        store_.AddMarker(kMarkerClasses[i % 4], i % 640, i % 480);
    // The thousand markers and this size come before Begin and so belong to the start of the file.
    // Only the removal afterwards counts as a change.
    store_.ResizeAll(31);
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_));
    store_.RemoveAt(500);
    journal.Settle();

    const JournalContent content = ReadJournal(journal.File());
    EXPECT_EQ(content.changes, 1U);
    ExpectSameStore(Restored(content), store_);
}

TEST_F(JournalFile, IsMadeOnlyByAChange)
{
    Journal journal(store_, StateFolder(), troubles_.Handler());
    // Made before Begin, so it is no change to the journal, even though the store is no longer
    // empty.
    store_.AddMarker(MarkerClass::R, 1, 1);
    journal.Begin(IdentifyPicture(picture_));
    journal.MakeDurable();
    journal.Settle();
    EXPECT_FALSE(fs::exists(journal.File()));
    // Resizing to the size already set changes nothing and must not make a file either.
    store_.ResizeAll(store_.PointSize());
    journal.Settle();
    EXPECT_FALSE(fs::exists(journal.File()));

    store_.AddMarker(MarkerClass::G, 2, 2);
    journal.Settle();
    EXPECT_TRUE(fs::exists(journal.File()));
}

TEST_F(JournalFile, IsPrivateToTheUser)
{
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_));
    store_.AddMarker(MarkerClass::R, 1, 1);
    journal.Settle();

    EXPECT_EQ(journal.File().parent_path(), StateFolder());
    EXPECT_EQ(fs::status(journal.File()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The fixture makes neither of the two folders. The journal creates both, and both must be
    // closed to others.
    for (const fs::path &folder : {StateFolder(), StateFolder().parent_path()})
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    EXPECT_EQ(JournalFiles(StateFolder()), std::vector<fs::path>{journal.File()});
}

TEST_F(JournalFile, IsGoneOnRemoveAndStartsAgainFromTheStoreThen)
{
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_));
    store_.AddMarker(MarkerClass::R, 1, 1);
    store_.AddMarker(MarkerClass::G, 2, 2);
    journal.Remove();
    journal.Settle();
    EXPECT_FALSE(fs::exists(journal.File()));

    // Remove does not end the journal. The next change makes a new file whose start already holds
    // both markers, so the removal is its one change.
    store_.RemoveAt(0);
    journal.Settle();
    const JournalContent content = ReadJournal(journal.File());
    EXPECT_EQ(content.changes, 1U);
    ExpectSameStore(Restored(content), store_);
}

TEST_F(JournalFile, RemoveTakesAJournalOfAnEarlierRun)
{
    {
        Journal earlier(store_, StateFolder(), troubles_.Handler());
        earlier.Begin(IdentifyPicture(picture_));
        // There is no Settle here: leaving the block destroys the journal, and that alone must put
        // the addition on disk.
        store_.AddMarker(MarkerClass::R, 1, 1);
    }
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_));
    // Beginning on the same picture leaves the earlier file alone. This journal has written
    // nothing itself, so the file that Remove deletes can only be the earlier one.
    ASSERT_TRUE(fs::exists(journal.File()));
    journal.Remove();
    journal.Settle();
    EXPECT_FALSE(fs::exists(journal.File()));
}

TEST_F(JournalFile, KeepsEachPictureApartAndTheLastOnesChanges)
{
    const std::string other = folder_.Write("other.bmp", "another picture");
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_));
    store_.AddMarker(MarkerClass::R, 1, 1);
    // The path is copied now because File names the second picture's file after the next Begin.
    const fs::path first = journal.File();
    // The first picture's addition has not been settled yet. It must still reach the first file,
    // while the clearing that follows must go only to the second.
    journal.Begin(IdentifyPicture(other));
    store_.ClearMarkers();
    store_.AddMarker(MarkerClass::B, 3, 3);
    journal.Settle();

    ASSERT_NE(journal.File(), first);
    EXPECT_EQ(Restored(ReadJournal(first)).MarkerCount(), 1);
    EXPECT_EQ(Restored(ReadJournal(first)).At(0).markerClass, MarkerClass::R);
    ExpectSameStore(Restored(ReadJournal(journal.File())), store_);
    EXPECT_EQ(ReadJournal(journal.File()).picture.path, PictureKeyPath(other));
}

TEST_F(JournalFile, JournalsNothingAfterEnd)
{
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_));
    store_.AddMarker(MarkerClass::R, 1, 1);
    // Copied before End, after which File is empty.
    const fs::path file = journal.File();
    journal.End();
    store_.AddMarker(MarkerClass::G, 2, 2);
    journal.Settle();

    EXPECT_TRUE(journal.File().empty());
    EXPECT_EQ(ReadJournal(file).markers.size(), 1U);
}

TEST_F(JournalFile, IsFoundUnderEverySpellingOfThePicture)
{
    fs::create_directory(folder_.path() / "sub");
    fs::create_symlink(picture_, folder_.path() / "sub" / "link.bmp");
    const fs::path here = fs::current_path();
    // The working folder belongs to the whole process, so it is changed only for this one call and
    // put back before anything is checked.
    fs::current_path(folder_.path());
    const std::string relative = PictureKeyPath("sub/../cells.bmp");
    fs::current_path(here);

    EXPECT_EQ(relative, PictureKeyPath(picture_));
    EXPECT_EQ(PictureKeyPath((folder_.path() / "sub" / "link.bmp").string()), PictureKeyPath(picture_));
    EXPECT_EQ(JournalFileOf(StateFolder(), PictureKeyPath(picture_)),
              JournalFileOf(StateFolder(), PictureKeyPath(folder_ / "./cells.bmp")));
    // Names that differ only in case are different pictures.
    EXPECT_NE(JournalFileOf(StateFolder(), PictureKeyPath(picture_)),
              JournalFileOf(StateFolder(), PictureKeyPath(folder_ / "cells.BMP")));
}

TEST_F(JournalFile, TellsWhenItWasLastWritten)
{
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_));
    store_.AddMarker(MarkerClass::R, 1, 1);
    journal.Settle();
    const auto age = std::chrono::system_clock::now() - ReadJournal(journal.File()).written;
    // The difference is taken without its sign, as the time of writing may fall slightly to either
    // side of now.
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(1));
}

TEST(JournalFolder, FollowsXdgStateHomeElseTheHomeFolder)
{
    // Copied into strings, because the calls to setenv below may invalidate what getenv points to.
    const std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/counter", 1);
    ::setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(JournalFolder(), fs::path("/var/state/tallyra"));
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    // The XDG rules accept only absolute paths, so a relative one is passed over like an empty or
    // missing one.
    EXPECT_EQ(JournalFolder(), fs::path("/home/counter/.local/state/tallyra"));
    ::setenv("XDG_STATE_HOME", "", 1);
    EXPECT_EQ(JournalFolder(), fs::path("/home/counter/.local/state/tallyra"));
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(JournalFolder(), fs::path("/home/counter/.local/state/tallyra"));
    ::setenv("HOME", home.c_str(), 1);
    // An unset variable and an empty one were both saved as an empty string, and both end up
    // unset.
    if (state.empty())
        ::unsetenv("XDG_STATE_HOME");
    else
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
}

class PictureStateTest : public JournalFixture, public ::testing::Test {};

TEST_F(PictureStateTest, TellsAPictureChangedSinceOrGone)
{
    const PictureIdentity counted = IdentifyPicture(picture_);
    EXPECT_EQ(PictureStateNow(counted), PictureState::Unchanged);

    folder_.Write("cells.bmp", "not really a picture, longer");
    EXPECT_EQ(PictureStateNow(counted), PictureState::Changed);

    folder_.Write("cells.bmp", "not really a picture");
    // The access time is left as it is, and the modification time is set an hour back. The stored
    // time is in nanoseconds: 1,700,000,000,500,000,000 gives 1,700,000,000 seconds, less 3600 is
    // 1,699,996,400.
    const timespec times[2] = {{0, UTIME_OMIT}, {counted.modified / 1'000'000'000 - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, picture_.c_str(), times, 0), 0);
    // With the size as it was, only the time can make the picture count as changed.
    ASSERT_EQ(IdentifyPicture(picture_).size, counted.size);
    EXPECT_EQ(PictureStateNow(counted), PictureState::Changed);

    fs::remove(picture_);
    // A picture that is gone is a state to report here, whereas identifying it anew throws.
    EXPECT_EQ(PictureStateNow(counted), PictureState::Missing);
    EXPECT_EQ(MessageOf([&] { IdentifyPicture(picture_); }), "Cannot open file " + picture_);
}

} // namespace
