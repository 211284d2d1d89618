/*
 * Runs the batch program with an output that is really one of its inputs, or its other output, and
 * checks that it refuses and changes nothing. Each row of the table is combined with each way of
 * spelling the file's name, so comparing the names as text would not be enough to pass. A test
 * writes the fixtures, makes the link if one is needed, notes the folder's state, runs the command
 * and compares the state again. A second suite covers two outputs that name one file not yet
 * there.
 */
#include "batch_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <tuple>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// The names a file already there goes by.
enum class Spelling { SamePath, DotSlash, SymbolicLink, HardLink };

// Names `file` of `folder` as `spelling` says, making the link it needs
// beside it.
std::string Spelled(const ScratchFolder &folder, const std::string &file, Spelling spelling)
{
    const std::filesystem::path path(file);
    // Puts the prefix on the file name and keeps its folder: "series/cells10.txt" with "linked_"
    // gives "series/linked_cells10.txt".
    const auto beside = [&path](const std::string &prefix) {
        return (path.parent_path() / (prefix + path.filename().string())).string();
    };
    switch (spelling) {
    case Spelling::SamePath:
        return file;
    case Spelling::DotSlash:
        return "./" + file;
    case Spelling::SymbolicLink:
        // The link's target is the bare file name, because a relative target is resolved from the
        // link's own folder. With "series/cells10.txt" as target, the link in series would lead to
        // series/series/cells10.txt.
        std::filesystem::create_symlink(path.filename(), folder / beside("linked_"));
        return beside("linked_");
    case Spelling::HardLink:
        // A hard link is a second name of equal standing, so resolving the path does not lead back
        // to the first name; only the identity of the file on disk shows that they are one.
        std::filesystem::create_hard_link(folder / file, folder / beside("hard_"));
        return beside("hard_");
    }
    // Not reached by the four enumerators; it gives the function a return value on the path past
    // the switch.
    return file;
}

struct Overwrite {
    const char *name;
    // The command line; its word OUT is replaced by a name of `file`.
    std::vector<std::string> args;
    // A fixture the run would replace.
    const char *file;
    // What `file` is to the command.
    const char *role = "input";
    // The run's standard output is appended to a name of `file`.
    bool standardOutput = false;
};

void PrintTo(const Overwrite &c, std::ostream *out) { *out << c.name; }

class OutputsOverInputs : public BatchRun, public ::testing::TestWithParam<std::tuple<Overwrite, Spelling>> {};

TEST_P(OutputsOverInputs, AreRefusedLeavingEveryFileAsItWas)
{
    const auto &[c, spelling] = GetParam();
    WriteFixtures(folder_);
    const std::string before = Slurp(folder_ / c.file);
    const std::string name = Spelled(folder_, c.file, spelling);
    // Listed after Spelled has made its link, so the link belongs to the expected names and only
    // what the run itself leaves behind counts as a change.
    const std::vector<std::string> names = folder_.Names();
    std::vector<std::string> args = c.args;
    // Only whole words equal to OUT are replaced. Rows that write to standard output have none,
    // and their arguments stay as they are.
    std::replace(args.begin(), args.end(), std::string("OUT"), name);

    // The file is appended to because a redirection that truncates would empty it before the
    // program could refuse, and the comparison of contents below would fail.
    const Outcome outcome = c.standardOutput ? RunBatch(args, folder_, captures_, folder_ / name) : Batch(args);
    const std::string output = c.standardOutput ? "Standard output" : "The output " + name;
    EXPECT_EQ(outcome.status, 1);
    // The output is named as it was spelled on the command line and the other file by its plain
    // name, as in "The output ./photo.bmp is the same file as the input photo.bmp."
    EXPECT_EQ(outcome.err, "tallyra-batch: " + output + " is the same file as the " + c.role + ' ' + c.file + ".\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(Slurp(folder_ / c.file), before);
    EXPECT_EQ(folder_.Names(), names);
}

// Must stay above kOverwrites: objects of one file are initialised in order, and that table's rows
// copy this list through Observers.
const std::vector<std::string> kObservers{"compare", "observer_a.txt", "observer_b.txt"};

std::vector<std::string> Observers(std::vector<std::string> more)
{
    std::vector<std::string> args = kObservers;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// In the rows with the role "output", one.txt is a fixture that the run also names as its other
// output, so the clash is between two outputs. Where a row passes the folder series, the message
// must name the file found inside it.
const Overwrite kOverwrites[] = {
    {"SuggestOverItsPicture", {"suggest", "photo.bmp", "-o", "OUT", "--diameter", "4"}, "photo.bmp"},
    {"SuggestOverItsMask",
     {"suggest", "photo.bmp", "-o", "OUT", "--diameter", "4", "--mask", "static.bmp"},
     "static.bmp"},
    {"MergeOverA", Observers({"--merge", "OUT"}), "observer_a.txt"},
    {"MergeOverB", Observers({"--merge", "OUT"}), "observer_b.txt"},
    {"ComparisonPictureOverItsPicture", Observers({"--picture", "photo.bmp", "-o", "OUT"}), "photo.bmp"},
    {"ComparisonPictureOverACount", Observers({"--picture", "photo.bmp", "-o", "OUT"}), "observer_a.txt"},
    {"MergeOverTheComparisonPicture", Observers({"--picture", "photo.bmp", "-o", "one.txt", "--merge", "OUT"}),
     "one.txt", "output"},
    {"ConvertOverItsInput", {"convert", "photo.bmp", "OUT"}, "photo.bmp"},
    {"ConvertJpegOverItsInput", {"convert", "photo.jpg", "OUT"}, "photo.jpg"},
    {"RenderOverItsPicture", {"render", "--image", "photo.bmp", "-o", "OUT"}, "photo.bmp"},
    {"RenderOverItsMarkers", {"render", "--image", "photo.bmp", "--markers", "marks.txt", "-o", "OUT"}, "marks.txt"},
    {"RenderOverItsMask", {"render", "--image", "photo.bmp", "--mask", "static.bmp", "-o", "OUT"}, "static.bmp"},
    {"MaskOverItsPicture", {"mask", "--image", "photo.bmp", "--markers", "marks.txt", "-o", "OUT"}, "photo.bmp"},
    {"MaskOverTheMaskItCarries",
     {"mask", "--image", "photo.bmp", "--markers", "marks.txt", "--mask", "static.bmp", "-o", "OUT"},
     "static.bmp"},
    {"MarkersOverItsInput", {"markers", "marks.txt", "-o", "OUT"}, "marks.txt"},
    {"MarkersToCellCounterOverItsInput",
     {"markers", "observer_a.txt", "-o", "OUT", "--to", "cellcounter"},
     "observer_a.txt"},
    {"PointsIntoTheirFile", {"points", "one.txt", "marks.txt"}, "marks.txt", "input", true},
    {"SummaryIntoItsFile", {"summary", "marks.txt", "second.txt"}, "second.txt", "input", true},
    {"SummaryIntoACountOfItsFolder", {"summary", "series"}, "series/cells10.txt", "input", true},
    {"TallyIntoItsMarkers", {"tally", "marks.txt", "--grid", "20"}, "marks.txt", "input", true},
    {"TallyIntoItsPicture", {"tally", "marks.txt", "--grid", "20", "--image", "photo.bmp"}, "photo.bmp", "input", true},
    {"CompareTableIntoB", kObservers, "observer_b.txt", "input", true},
    {"CompareTableIntoACountOfTheFolders", {"compare", "series", "series"}, "series/cells10.txt", "input", true},
    {"MergeOverTheDecisions", Observers({"--merge", "OUT", "--decisions", "one.txt"}), "one.txt"},
    {"TableIntoTheMerge", Observers({"--merge", "one.txt"}), "one.txt", "output", true},
};

std::string OverwriteName(const ::testing::TestParamInfo<std::tuple<Overwrite, Spelling>> &info)
{
    // Indexed by the value of the enumerator, so the order must follow Spelling. The row
    // MergeOverA with a hard link is named MergeOverA_HardLink.
    constexpr std::array kSpellings{"SamePath", "DotSlash", "SymbolicLink", "HardLink"};
    return std::string(std::get<0>(info.param).name) + '_' + kSpellings[std::size_t(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Batch, OutputsOverInputs,
                         ::testing::Combine(::testing::ValuesIn(kOverwrites),
                                            ::testing::Values(Spelling::SamePath, Spelling::DotSlash,
                                                              Spelling::SymbolicLink, Spelling::HardLink)),
                         OverwriteName);

class OutputsNotYetThere : public BatchRun, public ::testing::TestWithParam<const char *> {};

// Two outputs of one run that name one new file by two paths.
TEST_P(OutputsNotYetThere, AreRefusedWhenTheyAreOneFile)
{
    WriteFixtures(folder_);
    const std::vector<std::string> names = folder_.Names();
    // No agreed.txt exists yet, so there is no file on disk whose identity could be compared; the
    // clash has to be found from the paths, with "./" and "series/.." resolved.
    const Outcome outcome = Batch(Observers({"--picture", "photo.bmp", "-o", "agreed.txt", "--merge", GetParam()}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "tallyra-batch: The output " + std::string(GetParam()) + " is the same file as the output agreed.txt.\n");
    EXPECT_EQ(outcome.out, "");
    // Equal names show that neither of the two outputs was created before the refusal.
    EXPECT_EQ(folder_.Names(), names);
}

// These cases are left with the numbers GoogleTest gives them, since paths hold dots and slashes
// that a test name may not.
INSTANTIATE_TEST_SUITE_P(Batch, OutputsNotYetThere,
                         ::testing::Values("agreed.txt", "./agreed.txt", "series/../agreed.txt"));

} // namespace
