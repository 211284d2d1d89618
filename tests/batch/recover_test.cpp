/*
 * Runs the batch program's recover command on journals planted in a scratch state folder and
 * checks its exit status, its output and the files left on disk. The shared fixture points
 * XDG_STATE_HOME into the scratch folder and fixes the time zone, so the program finds exactly the
 * planted journals and prints the same dates on any machine. A picture is written before its
 * journal is left, and edited or removed only afterwards, because the journal identifies the
 * picture as it was when the count began. Two parameterised suites build on the fixture, one for
 * counts recovered with a warning and one for refused command lines.
 */
#include "markers/marker_text_file.h"
#include "journal/journal.h"
#include "journal/journal_folder.h"
#include "batch_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's runs and puts it back after.
class ScopedVariable {
public:
    // The name is kept as a bare pointer, so the text has to outlive the object; the string
    // literals passed below do.
    ScopedVariable(const char *name, const std::string &value) : name_(name)
    {
        // The old value is copied before setenv runs, since that call may invalidate the storage
        // getenv points to.
        if (const char *was = std::getenv(name))
            was_ = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        // An unset variable and an empty one are told apart: the first left was_ without a value
        // and is unset again, the second is put back as an empty string.
        if (was_)
            ::setenv(name_, was_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a value set since.
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *name_;
    std::optional<std::string> was_;
};

// 2027-01-04 10:42:30 UTC.
constexpr std::time_t kLastChange = 1799059350;

// Journals left behind by a run of the program that ended in the middle of
// a count, in a state folder of the test's own, read in UTC.
class Recover : public BatchRun, public ::testing::Test {
protected:
    // folder_ comes from a base class, so it exists before these members need its path. They are
    // also destroyed before it, which puts the environment back while the folder is still there.
    Recover() : state_("XDG_STATE_HOME", (folder_.path() / "state").string()), zone_("TZ", "UTC") {}

    // Has to agree with where the program looks: LeaveJournal writes here directly, while the
    // program arrives through XDG_STATE_HOME.
    fs::path StateFolder() const { return folder_.path() / "state" / "tallyra"; }

    // Leaves a journal of `count` markers of `picture`, last changed `ago`
    // seconds before kLastChange, and gives the store it holds.
    fs::path LeaveJournal(const std::string &picture, int count, int ago = 0)
    {
        MarkerStore store;
        store.SetBounds(640, 480);
        fs::path file;
        {
            // The inner scope destroys the journal before the file's time is set below, so nothing
            // written on closing can move that time. The file itself stays behind, as after a run
            // that was cut short.
            Journal journal(store, StateFolder(), {});
            // Begin comes before the first marker, so that the additions are journalled as changes
            // to this picture's count.
            journal.Begin(IdentifyPicture(folder_ / picture));
            for (int i = 0; i < count; ++i)
                store.AddMarker(kMarkerClasses[i % 4], 7 * i, 5 * i);
            file = journal.File();
        }
        // Access and modification time are both set. With ago at 60 the file dates from 10:41:30,
        // which the listing shows as 10:41 because it prints no seconds.
        const timespec times[2] = {{kLastChange - ago, 0}, {kLastChange - ago, 0}};
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
        // Kept as the expected result of a recovery, built from the same store the journal
        // followed and looked up by the picture's short name.
        texts_[picture] = MarkerFileText(PictureKeyPath(folder_ / picture), store);
        return file;
    }

    ScopedVariable state_;
    ScopedVariable zone_;
    std::map<std::string, std::string> texts_;
};

TEST_F(Recover, ListsTheUnfinishedCountsLatestFirst)
{
    folder_.Write("kept.bmp", "a picture");
    folder_.Write("edited.bmp", "a picture");
    folder_.Write("gone.bmp", "a picture");
    LeaveJournal("kept.bmp", 150);
    LeaveJournal("edited.bmp", 3, 60);
    LeaveJournal("gone.bmp", 1, 3600);
    // The new text has 23 bytes against 9, so the size gives the edit away even if both writes
    // fall on the same clock tick.
    folder_.Write("edited.bmp", "a picture, edited since");
    fs::remove(folder_ / "gone.bmp");

    const Outcome outcome = Batch({"recover", "--list"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The listing names pictures by their key path, so the expected root is put through the same
    // function and not taken as the scratch folder spells it.
    const std::string root = PictureKeyPath(folder_.path().string());
    EXPECT_EQ(outcome.out,
              "picture,markers,date,picture_state,error\n" + root + "/kept.bmp,150,2027-01-04 10:42,unchanged,\n" + root
                  + "/edited.bmp,3,2027-01-04 10:41,changed,\n" + root + "/gone.bmp,1,2027-01-04 09:42,missing,\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(Recover, ListsAJournalThatDoesNotReadWithItsError)
{
    fs::create_directories(StateFolder());
    folder_.Write("state/tallyra/0123456789abcdef.journal", "; a marker file\r\nR 1 1\r\n");
    const Outcome outcome = Batch({"recover", "--list", "--tsv"});
    // An unreadable journal still gets a row: its own path fills the picture column, the next
    // three stay empty and the fifth gives the reason. The status of 1 tells a script that the
    // list has an error in it.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "picture\tmarkers\tdate\tpicture_state\terror\n"
                               + (StateFolder() / "0123456789abcdef.journal").string() + "\t\t\t\tnot a journal\n");
}

TEST_F(Recover, ListsNothingWhereNoCountWasLeft)
{
    const Outcome outcome = Batch({"recover", "--list"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "picture,markers,date,picture_state,error\n");
    // Looking for journals must not create the state folder as a side effect.
    EXPECT_FALSE(fs::exists(StateFolder()));
}

TEST_F(Recover, WritesACountAsTheMarkerTextFileWithoutChangingTheJournal)
{
    folder_.Write("cells.bmp", "a picture");
    const fs::path journal = LeaveJournal("cells.bmp", 40);
    const std::string before = Slurp(journal.string());
    const auto written = fs::last_write_time(journal);

    const Outcome outcome = Batch({"recover", "cells.bmp", "-o", "cells.txt"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(Slurp(folder_ / "cells.txt"), texts_["cells.bmp"]);
    EXPECT_EQ(Slurp(journal.string()), before);
    // LeaveJournal set this time to a fixed moment, so a write during the run would show here even
    // if it left the bytes equal.
    EXPECT_EQ(fs::last_write_time(journal), written);
}

struct WarningCase {
    // Becomes the test's name suffix, so it has to be unique within the suite and hold only
    // letters, digits and underscores.
    const char *name;
    // Done to the picture or its journal after the count was left.
    void (*afterwards)(const ScratchFolder &folder, const fs::path &journal);
    // Written without the program's prefix and final full stop. JOURNAL and PICTURE stand for
    // paths that are not known until the test has its scratch folder.
    std::string warning;
};

// GoogleTest finds this overload by argument type and prints the case's name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const WarningCase &c, std::ostream *out) { *out << c.name; }

// Recover is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RecoverWarning : public Recover, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(RecoverWarning, WritesTheCountAndSaysWhatIsAmiss)
{
    folder_.Write("cells.bmp", "a picture");
    const fs::path journal = LeaveJournal("cells.bmp", 3);
    GetParam().afterwards(folder_, journal);
    const Outcome outcome = Batch({"recover", folder_ / "cells.bmp", "-o", "out.txt"});
    // A warning does not fail the run: the status stays 0 and the output file is still written.
    EXPECT_EQ(outcome.status, 0);
    std::string warning = GetParam().warning;
    // Each pass searches from the start again, so the path put in must not contain the capitalised
    // word itself, or the loop would not end.
    for (std::size_t at; (at = warning.find("JOURNAL")) != std::string::npos;)
        warning.replace(at, 7, journal.string());
    for (std::size_t at; (at = warning.find("PICTURE")) != std::string::npos;)
        warning.replace(at, 7, folder_ / "cells.bmp");
    EXPECT_EQ(outcome.err, "tallyra-batch: warning: " + warning + ".\n");
    EXPECT_TRUE(fs::exists(folder_ / "out.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecoverWarning,
    ::testing::Values(
        WarningCase{"PictureChanged",
                    [](const ScratchFolder &folder, const fs::path &) { folder.Write("cells.bmp", "another picture"); },
                    "PICTURE changed since it was counted: its size or modification time is not the same"},
        WarningCase{"PictureGone",
                    [](const ScratchFolder &folder, const fs::path &) { fs::remove(folder / "cells.bmp"); },
                    "PICTURE is no longer there"},
        WarningCase{"JournalDamaged",
                    [](const ScratchFolder &, const fs::path &journal) {
                        // The last record takes the final 20 bytes, and the middle one ends with 4
                        // bytes after its payload. That makes size - 25 the payload's last byte,
                        // and only the first change remains readable.
                        std::string bytes = Slurp(journal.string());
                        // The middle change of three: its payload's last byte.
                        bytes[bytes.size() - 20 - 5] ^= 0x40;
                        Spit(journal.string(), bytes);
                    },
                    "JOURNAL: the journal is damaged after 1 changes: the count is as they left it, and what came "
                    "after them is lost"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Recover, ForgetsACount)
{
    folder_.Write("cells.bmp", "a picture");
    const fs::path journal = LeaveJournal("cells.bmp", 2);
    const Outcome forgotten = Batch({"recover", "--forget", "cells.bmp"});
    EXPECT_EQ(forgotten.status, 0) << forgotten.err;
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(fs::exists(folder_ / "cells.bmp"));

    const Outcome again = Batch({"recover", "--forget", "cells.bmp"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "tallyra-batch: no unfinished count of cells.bmp.\n");
    // Recovering a forgotten count fails with the same message as forgetting it twice, and leaves
    // no output file behind.
    EXPECT_EQ(Batch({"recover", "cells.bmp", "-o", "out.txt"}).err, again.err);
    EXPECT_FALSE(fs::exists(folder_ / "out.txt"));
}

TEST_F(Recover, NeverWritesOverThePictureOrTheJournal)
{
    const std::string picture = folder_.Write("cells.bmp", "a picture");
    const fs::path journal = LeaveJournal("cells.bmp", 2);
    const std::string bytes = Slurp(journal.string());
    // A hard link has a different path but is the same file, so comparing names, even normalised
    // ones, would not catch it.
    fs::create_hard_link(picture, folder_ / "link.bmp");
    for (const std::string &output : {std::string("./cells.bmp"), std::string("link.bmp"), journal.string()}) {
        const Outcome outcome = Batch({"recover", "cells.bmp", "-o", output});
        EXPECT_EQ(outcome.status, 1) << output;
        // The message names whichever input the output collides with: the journal by its full
        // path, the picture as it was typed.
        const std::string input = output == journal.string() ? journal.string() : "cells.bmp";
        EXPECT_EQ(outcome.err,
                  "tallyra-batch: The output " + output + " is the same file as the input " + input + ".\n");
    }
    EXPECT_EQ(Slurp(picture), "a picture");
    EXPECT_EQ(Slurp(journal.string()), bytes);
}

struct UsageCase {
    const char *name;
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const UsageCase &c, std::ostream *out) { *out << c.name; }

class RecoverUsage : public Recover, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(RecoverUsage, IsRefused)
{
    const Outcome outcome = Batch(GetParam().args);
    // Status 2 marks a command line that is refused, where 1 marks a run that failed. The pictures
    // named in these cases are never written, so the refusal has to come from the arguments alone.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, UsageError("recover", GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecoverUsage,
    ::testing::Values(
        UsageCase{"Nothing", {"recover"}, "recover takes --list, PICTURE -o OUT or --forget PICTURE"},
        UsageCase{"TwoPictures",
                  {"recover", "a.bmp", "b.bmp", "-o", "x.txt"},
                  "recover takes --list, PICTURE -o OUT or --forget PICTURE"},
        UsageCase{"NoOutput", {"recover", "a.bmp"}, "option --output is required"},
        UsageCase{"ListAndPicture", {"recover", "--list", "a.bmp"}, "unexpected argument 'a.bmp'"},
        UsageCase{
            "ListAndForget", {"recover", "--list", "--forget"}, "--list takes neither a picture nor --forget or -o"},
        UsageCase{"ForgetAndOutput",
                  {"recover", "--forget", "a.bmp", "-o", "x.txt"},
                  "--forget writes nothing: give -o without it"},
        UsageCase{"TsvWithoutList", {"recover", "a.bmp", "-o", "x.txt", "--tsv"}, "--tsv goes with --list only"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
