#include "base/error.h"
#include "journal/journal.h"
#include "journal/journal_folder.h"
#include "journal/journal_reader.h"
#include "core/journal_support.h"
#include "core/writer_test_support.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

namespace fs = std::filesystem;

// Gesture `i` of a burst that adds, drags, relabels, removes and resizes,
// the same in every process.
void Gesture(MarkerStore &store, Journal &journal, std::uint32_t i)
{
    journal.BeginGesture();
    const std::uint32_t spread = i * 2654435761U;
    const int x = int(spread % 640);
    const int y = int(spread / 640 % 480);
    switch (i % 8) {
    case 3:
        for (int step = 0; step < 4 && store.MarkerCount() > 0; ++step)
            store.DragMarker(spread % store.MarkerCount(), x + step, y - step, 5, 5);
        break;
    case 5:
        if (store.MarkerCount() > 0)
            store.SetMarkerClass(spread % store.MarkerCount(), kMarkerClasses[i / 8 % 4]);
        break;
    case 6:
        if (store.MarkerCount() > 0)
            store.RemoveAt(spread % store.MarkerCount());
        break;
    case 7:
        store.ResizeAll(8 + int(i % 93));
        break;
    default:
        store.AddMarker(kMarkerClasses[i % 4], x, y);
    }
    journal.EndGesture();
}

// Writes everything to `fd` or fails the child.
void Tell(int fd, std::uint32_t value)
{
    if (::write(fd, &value, sizeof value) != sizeof value)
        ::_exit(3);
}

// A child process and the reading end of a pipe from it.
struct Child {
    pid_t pid = -1;
    int reading = -1;
};

// Forks a child that runs `work` with the pipe's writing end and ends
// when it returns, with status 2 when it throws: it never returns into the
// test program.
Child Spawn(const std::function<void(int telling)> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        try {
            work(channel[1]);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    return {pid, channel[0]};
}

class JournalCrash : public JournalFixture, public ::testing::Test {};

// A child journals a burst of gestures without end and tells after every
// hundredth that all up to it are durable; it is killed right after such a
// word, in the middle of the burst. Its journal replays to the store after
// some gesture at least as late as the last durable one: whole records, in
// order, nothing torn kept.
TEST_F(JournalCrash, AWriterKilledInABurstReplaysToItsLastWholeRecord)
{
    constexpr std::uint32_t kSettledEvery = 100;
    constexpr int kWordsBeforeKill = 4;
    const fs::path folder = StateFolder();
    const PictureIdentity picture = IdentifyPicture(picture_);
    const Child child = Spawn([&](int telling) {
        MarkerStore store;
        store.SetBounds(640, 480);
        Journal journal(store, folder, {});
        journal.Begin(picture);
        for (std::uint32_t i = 1;; ++i) {
            Gesture(store, journal, i);
            if (i % kSettledEvery == 0) {
                journal.Settle();
                Tell(telling, i);
            }
        }
    });
    std::uint32_t durable = 0;
    for (int word = 0; word < kWordsBeforeKill; ++word)
        ASSERT_EQ(::read(child.reading, &durable, sizeof durable), ssize_t(sizeof durable));
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.reading);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;

    const JournalContent content = ReadJournal(JournalFileOf(folder, picture.path));
    const MarkerStore replayed = Restored(content);
    MarkerStore expected;
    expected.SetBounds(640, 480);
    Journal unjournalled(expected, folder_.path() / "unused", {});
    std::uint32_t gestures = 0;
    const auto same = [&] {
        return expected.Markers() == replayed.Markers() && expected.PointSize() == replayed.PointSize();
    };
    for (; gestures < durable || !same(); ++gestures) {
        ASSERT_LT(gestures, durable + 100000) << "the replay is no state the burst went through";
        Gesture(expected, unjournalled, gestures + 1);
    }
    EXPECT_GE(gestures, durable);
    EXPECT_NE(content.end, RecordsEnd::Damaged);
}

TEST_F(JournalCrash, AFolderThatTakesNoFileIsToldOnceAndCountingGoesOn)
{
    const fs::path blocked = fs::path(folder_.Write("state", "a file where the folder would be")) / "tallyra";
    {
        Journal journal(store_, blocked, troubles_.Handler());
        journal.Begin(IdentifyPicture(picture_));
        for (int i = 0; i < 50; ++i) {
            store_.AddMarker(MarkerClass::R, i, i);
            journal.MakeDurable();
        }
        journal.Settle();
        EXPECT_EQ(store_.MarkerCount(), 50);
    }
    const std::vector<std::string> messages = troubles_.Messages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0], "Cannot write the journal " + JournalFileOf(blocked, PictureKeyPath(picture_)).string()
                               + ": Not a directory; until the count is exported, a crash loses it");
}

// Run as an unprivileged user where the test runs as root, whom permission
// bits do not stop.
TEST_F(JournalCrash, AReadOnlyFolderIsToldOnce)
{
    fs::create_directories(StateFolder());
    fs::permissions(StateFolder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                       | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const PictureIdentity picture = IdentifyPicture(picture_);
    const std::string told = MessageOfUnprivileged([&] {
        Troubles troubles;
        MarkerStore store;
        {
            Journal journal(store, StateFolder(), troubles.Handler());
            journal.Begin(picture);
            for (int i = 0; i < 10; ++i)
                store.AddMarker(MarkerClass::G, i, i);
        }
        std::string messages;
        for (const std::string &message : troubles.Messages())
            messages += message + '\n';
        throw Error(messages);
    });
    fs::permissions(StateFolder(), fs::perms::owner_all);
    EXPECT_EQ(told, "Cannot write the journal " + JournalFileOf(StateFolder(), picture.path).string()
                        + ": Permission denied; until the count is exported, a crash loses it\n");
}

// A disk that fills up in the middle of a count: the file stops growing at
// a limit, the trouble is told once, and what was written replays.
TEST_F(JournalCrash, AFullDiskIsToldOnceAndWhatWasWrittenReplays)
{
    constexpr rlim_t kRoom = 4096;
    const fs::path folder = StateFolder();
    const PictureIdentity picture = IdentifyPicture(picture_);
    const Child child = Spawn([&](int telling) {
        // Past the limit a write fails with EFBIG instead of ending the
        // process, as a full disk fails it with ENOSPC.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kRoom, kRoom};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Troubles troubles;
        MarkerStore store;
        store.SetBounds(640, 480);
        {
            Journal journal(store, folder, troubles.Handler());
            journal.Begin(picture);
            for (int i = 0; i < 1000; ++i)
                store.AddMarker(MarkerClass::B, i % 640, i % 480);
        }
        Tell(telling, std::uint32_t(troubles.Messages().size()));
        Tell(telling, store.MarkerCount());
    });
    std::uint32_t told = 0;
    std::uint32_t counted = 0;
    EXPECT_EQ(::read(child.reading, &told, sizeof told), ssize_t(sizeof told));
    EXPECT_EQ(::read(child.reading, &counted, sizeof counted), ssize_t(sizeof counted));
    ::close(child.reading);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(told, 1U);
    EXPECT_EQ(counted, 1000U);

    const fs::path file = JournalFileOf(folder, picture.path);
    EXPECT_LE(fs::file_size(file), kRoom);
    const JournalContent content = ReadJournal(file);
    EXPECT_GT(content.markers.size(), 100U);
    EXPECT_LT(content.markers.size(), 1000U);
    EXPECT_NE(content.end, RecordsEnd::Damaged);
    for (std::size_t i = 0; i < content.markers.size(); ++i)
        EXPECT_EQ(content.markers[i], (MarkerPlace{MarkerClass::B, int(i % 640), int(i % 480)}));
}

} // namespace
