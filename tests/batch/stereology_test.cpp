/*
 * Checks two calculations of the batch program against results worked out by hand: the tally
 * command's estimate from counting frames, and the compare command's merging of two observers'
 * counts. Both are table driven: a row holds the arguments, the expected status and the expected
 * text, and one test body writes the input files, runs the program and compares. A separate test
 * compares the peak memory of two runs, to show that a frame does not make the program keep the
 * counts of every field. Tables and their argument helpers depend on the fixture markers, so a
 * changed marker means working the expected figures out again.
 */
#include "markers/marker_text_file.h"
#include "batch_support.h"
#include "support/class_letters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Fields of 20 over 40 x 40 with frames of 10 x 10: the frame of the field
// at row r and column c spans x 20c + 5 ... 20c + 15 and y 20r + 5 ... 20r + 15.
const std::string kFrameCount = MarkerFile("slide.bmp", {
                                                            {R, 10, 10}, // (1,1) inside
                                                            {G, 15, 5},  // (1,1) top-right corner
                                                            {R, 5, 10},  // (1,1) left edge
                                                            {K, 10, 15}, // (1,1) bottom edge
                                                            {R, 30, 10}, // (1,2) inside
                                                            {R, 35, 14}, // (1,2) right edge
                                                            {G, 25, 25}, // (2,2) top-left corner
                                                            {B, 12, 30}, // (2,1) inside
                                                            {B, 14, 26}, // (2,1) inside
                                                            {K, 2, 2},   // between frames
                                                            {R, 35, 35}, // (2,2) bottom-right corner
                                                            {R, 31, 31}, // (2,2) inside
                                                        });

// One run of tally over kFrameCount. Output and error text are compared whole, so a changed
// column, rounding or wording shows up in the rows that print it.
struct FrameInvocation {
    const char *name;
    std::vector<std::string> args;
    // 0 for a printed estimate, 1 for a frame that does not fit its field, 2 for refused options.
    // The guard counts on both sides of the frame: 10 + 2 x 5 = 20 just fits a field of 20, while
    // a guard of 6 needs 22 and gives 1. Fractions that are valid one by one but make the estimate
    // infinite also give 2.
    int status;
    // The sampling inputs are repeated on each row, the sum, N and CE rows included. The CE of K
    // is left empty because its sum is 0 and the quotient has no value. Runs that fail expect no
    // output at all, not even the header.
    std::string out;
    std::string err;
};

void PrintTo(const FrameInvocation &c, std::ostream *out) { *out << c.name; }

// BatchRun is not itself a GoogleTest fixture, so TestWithParam supplies both the Test base and
// the parameter.
class FrameTallies : public BatchRun, public ::testing::TestWithParam<FrameInvocation> {};

// The markers test which edges belong to a frame. One on the top or right edge counts, one on the
// left or bottom edge does not, and a corner touching an excluded edge is out: (15,5) counts,
// (25,25) and (35,35) do not. So 7 of the 12 markers are counted. With an area fraction of 100 /
// 400 and the other fractions at 1, N is 7 x 4 = 28; with ssf 0.5 and tsf 0.125 it is 7 x 64 =
// 448.
TEST_P(FrameTallies, PrintTheEstimateWithEveryInput)
{
    const auto &c = GetParam();
    // The file is written for the refused command lines too. The cases with an infinite estimate
    // need it, since their message gives the number of markers in the file, 12, and not the 7
    // inside frames.
    folder_.Write("frame.txt", kFrameCount);
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
}

// Puts the options under test behind a fixed picture size of 40 x 40, which a grid of 20 splits
// into two rows of two fields. The values for the fractions probe the limits of a double: 1e-400
// is read as 0 and refused as a fraction, 1e-320 is still above 0 and fails only once the estimate
// is formed, and 1e-200 twice passes singly though the product underflows to 0.
std::vector<std::string> FrameArgs(std::vector<std::string> more)
{
    std::vector<std::string> args{"tally", "frame.txt", "--width", "40", "--height", "40"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// By hand: Q- per field (R, G, B, K) 1 1 0 0, 2 0 0 0, 0 0 2 0, 1 0 0 0;
// asf 100 / 400; N = sum x 2 x 4 x 8. CE (m = 1): total 2 2 2 1 gives
// VarSURS (3 (13 - 7) - 4 x 10 + 6) / 240 < 0, so sqrt(7) / 7; R 1 2 0 1
// gives (3 x 2 - 8 + 2) / 240 = 0, so sqrt(4) / 4; G sqrt(1) / 1; B 0 0 2 0
// gives (3 x 2) / 240, so sqrt(2.025) / 2.
const FrameInvocation kFrameInvocations[] = {
    {"HandComputedEstimate", FrameArgs({"--grid", "20", "--frame", "10,10", "--ssf", "0.5", "--tsf", "0.125"}), 0,
     "row,column,left,top,width,height,R,G,B,K,total,grid,frame_width,frame_height,guard,asf,ssf,tsf\n"
     "1,1,0,0,20,20,1,1,0,0,2,20,10,10,0,0.25,0.5,0.125\n"
     "1,2,20,0,20,20,2,0,0,0,2,20,10,10,0,0.25,0.5,0.125\n"
     "2,1,0,20,20,20,0,0,2,0,2,20,10,10,0,0.25,0.5,0.125\n"
     "2,2,20,20,20,20,1,0,0,0,1,20,10,10,0,0.25,0.5,0.125\n"
     "sum,,,,,,4,1,2,0,7,20,10,10,0,0.25,0.5,0.125\n"
     "N,,,,,,256,64,128,0,448,20,10,10,0,0.25,0.5,0.125\n"
     "CE,,,,,,0.5000,1.0000,0.7115,,0.3780,20,10,10,0,0.25,0.5,0.125\n",
     ""},
    {"DefaultFractionsAndAGuard", FrameArgs({"--grid", "20", "--frame", "10,10", "--guard", "5", "--tsv"}), 0,
     "row\tcolumn\tleft\ttop\twidth\theight\tR\tG\tB\tK\ttotal\tgrid\tframe_width\tframe_height\tguard\tasf\tssf\ttsf\n"
     "1\t1\t0\t0\t20\t20\t1\t1\t0\t0\t2\t20\t10\t10\t5\t0.25\t1\t1\n"
     "1\t2\t20\t0\t20\t20\t2\t0\t0\t0\t2\t20\t10\t10\t5\t0.25\t1\t1\n"
     "2\t1\t0\t20\t20\t20\t0\t0\t2\t0\t2\t20\t10\t10\t5\t0.25\t1\t1\n"
     "2\t2\t20\t20\t20\t20\t1\t0\t0\t0\t1\t20\t10\t10\t5\t0.25\t1\t1\n"
     "sum\t\t\t\t\t\t4\t1\t2\t0\t7\t20\t10\t10\t5\t0.25\t1\t1\n"
     "N\t\t\t\t\t\t16\t4\t8\t0\t28\t20\t10\t10\t5\t0.25\t1\t1\n"
     "CE\t\t\t\t\t\t0.5000\t1.0000\t0.7115\t\t0.3780\t20\t10\t10\t5\t0.25\t1\t1\n",
     ""},
    {"FrameLargerThanTheField", FrameArgs({"--grid", "20", "--frame", "21,10"}), 1, "",
     "tallyra-batch: The counting frame 21 x 10 with a guard of 0 pixels does not fit a field of 20 x 20 "
     "pixels.\n"},
    {"GuardTooWide", FrameArgs({"--grid", "20", "--frame", "10,10", "--guard", "6"}), 1, "",
     "tallyra-batch: The counting frame 10 x 10 with a guard of 6 pixels does not fit a field of 20 x 20 "
     "pixels.\n"},
    {"FrameWithoutGrid", FrameArgs({"--frame", "10,10"}), 2, "", UsageError("tally", "option --grid is required")},
    {"FrameOfOneNumber", FrameArgs({"--grid", "20", "--frame", "10"}), 2, "",
     UsageError("tally", "option --frame takes WIDTH,HEIGHT, two whole numbers of at least 1, not '10'")},
    {"FrameNotANumber", FrameArgs({"--grid", "20", "--frame", "10,x"}), 2, "",
     UsageError("tally", "option --frame takes WIDTH,HEIGHT, two whole numbers of at least 1, not '10,x'")},
    {"FrameOfNoWidth", FrameArgs({"--grid", "20", "--frame", "0,10"}), 2, "",
     UsageError("tally", "option --frame takes WIDTH,HEIGHT, two whole numbers of at least 1, not '0,10'")},
    {"NegativeGuard", FrameArgs({"--grid", "20", "--frame", "10,10", "--guard", "-1"}), 2, "",
     UsageError("tally", "option --guard takes a whole number of at least 0, not '-1'")},
    {"SsfZero", FrameArgs({"--grid", "20", "--frame", "10,10", "--ssf", "0"}), 2, "",
     UsageError("tally", "option --ssf takes a fraction above 0 and at most 1, not '0'")},
    {"TsfAboveOne", FrameArgs({"--grid", "20", "--frame", "10,10", "--tsf", "1.5"}), 2, "",
     UsageError("tally", "option --tsf takes a fraction above 0 and at most 1, not '1.5'")},
    {"SsfNotANumber", FrameArgs({"--grid", "20", "--frame", "10,10", "--ssf", "half"}), 2, "",
     UsageError("tally", "option --ssf takes a fraction above 0 and at most 1, not 'half'")},
    {"SsfNotFinite", FrameArgs({"--grid", "20", "--frame", "10,10", "--ssf", "nan"}), 2, "",
     UsageError("tally", "option --ssf takes a fraction above 0 and at most 1, not 'nan'")},
    {"SsfNegative", FrameArgs({"--grid", "20", "--frame", "10,10", "--ssf", "-0.5"}), 2, "",
     UsageError("tally", "option --ssf takes a fraction above 0 and at most 1, not '-0.5'")},
    {"SsfBelowTheSmallestNumber", FrameArgs({"--grid", "20", "--frame", "10,10", "--ssf", "1e-400"}), 2, "",
     UsageError("tally", "option --ssf takes a fraction above 0 and at most 1, not '1e-400'")},
    {"TsfInfinite", FrameArgs({"--grid", "20", "--frame", "10,10", "--tsf", "inf"}), 2, "",
     UsageError("tally", "option --tsf takes a fraction above 0 and at most 1, not 'inf'")},
    // 1 / 1e-320 is beyond the largest double.
    {"SsfGivingAnInfiniteEstimate", FrameArgs({"--grid", "20", "--frame", "10,10", "--ssf", "1e-320"}), 2, "",
     UsageError("tally", "the sampling fractions ssf 1e-320, asf 0.25 and tsf 1 are too small: the estimate N would "
                         "be infinite for 12 markers")},
    {"FractionsGivingAnInfiniteEstimateTogether",
     FrameArgs({"--grid", "20", "--frame", "10,10", "--ssf", "1e-200", "--tsf", "1e-200"}), 2, "",
     UsageError("tally", "the sampling fractions ssf 1e-200, asf 0.25 and tsf 1e-200 are too small: the estimate N "
                         "would be infinite for 12 markers")},
    // One marker would give 4e307, the file's twelve more than the largest double.
    {"SsfGivingAnInfiniteEstimateOfTheFilesMarkers", FrameArgs({"--grid", "20", "--frame", "10,10", "--ssf", "1e-307"}),
     2, "",
     UsageError("tally", "the sampling fractions ssf 1e-307, asf 0.25 and tsf 1 are too small: the estimate N would "
                         "be infinite for 12 markers")},
    {"GuardWithoutFrame", FrameArgs({"--grid", "20", "--guard", "2"}), 2, "",
     UsageError("tally", "option --guard goes with --frame")},
    {"TsfWithoutFrame", FrameArgs({"--grid", "20", "--tsf", "0.5"}), 2, "",
     UsageError("tally", "option --tsf goes with --frame")},
};

// The generator names each test after its row, so a failure reads as the case's name and not as an
// index.
INSTANTIATE_TEST_SUITE_P(Tally, FrameTallies, ::testing::ValuesIn(kFrameInvocations),
                         [](const auto &info) { return std::string(info.param.name); });

class FrameTallyMemory : public BatchRun, public ::testing::Test {};

// A million fields: the frame's estimate needs every field's counts, and a
// table of them would take tens of megabytes beyond the same fields counted
// without a frame.
TEST_F(FrameTallyMemory, HoldsNoTableOfTheFields)
{
#ifdef __SANITIZE_ADDRESS__
    // Skipping returns from the test body, so neither of the large runs is started under the
    // sanitizer.
    GTEST_SKIP() << "the sanitizer's shadow and quarantine make a run's peak memory no measure of its own";
#endif
    folder_.Write("frame.txt", kFrameCount);
    // A grid of 1 over 1024 x 1024 pixels makes 1,048,576 fields. Both runs share these arguments,
    // so the frame is the only difference between their peaks.
    const std::vector<std::string> fields{"tally", "frame.txt", "--grid", "1", "--width", "1024", "--height", "1024"};
    std::vector<std::string> framed = fields;
    // A frame of 1 x 1 is the largest that fits a field of one pixel.
    framed.insert(framed.end(), {"--frame", "1,1"});
    const Outcome plain = RunBatch(fields, folder_, captures_, "/dev/null");
    const Outcome frame = RunBatch(framed, folder_, captures_, "/dev/null");
    // A run that failed early would have a low peak and make the comparison meaningless, so both
    // have to succeed first.
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(frame.status, 0) << frame.err;
    // In kilobytes, so 8 MB, which is 8 bytes for each of the 1,048,576 fields. Even four counts
    // of 4 bytes per field would take 16 MB and break the limit, while ordinary variation between
    // two runs has room.
    constexpr long kMargin = 8 * 1024;
    EXPECT_LT(frame.peakKilobytes, plain.peakKilobytes + kMargin)
        << "without the frame " << plain.peakKilobytes << " KB";
}

// One run of compare over the two observers' files, with the marker file it should leave behind.
struct MergeInvocation {
    const char *name;
    std::vector<std::string> args;
    int status;
    // The merged count written, or none.
    std::optional<std::vector<MarkerLine>> merged;
    std::string err;
};

void PrintTo(const MergeInvocation &c, std::ostream *out) { *out << c.name; }

class MergedCounts : public BatchRun, public ::testing::TestWithParam<MergeInvocation> {};

// A merged pair takes its place from A whatever is preferred; --prefer decides only the class. A's
// G at 50 50 pairs with B's B at 51 50, so preferring B gives a B at 50 50, not at 51 50. A's R at
// 10 10 is 2 pixels from one R and 4 from the other, so the one at 14 10 stays unpaired and
// appears only with --union.
TEST_P(MergedCounts, WriteTheAgreedMarkers)
{
    const auto &c = GetParam();
    WriteFixtures(folder_);
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);
    if (c.merged) {
        // The whole file is compared, including the picture name, which the merged count carries
        // over as slide.bmp.
        EXPECT_EQ(Slurp(folder_ / "merged.txt"), MarkerFileText("slide.bmp", *c.merged));
    } else {
        // A refused command line must not leave even an empty output file.
        EXPECT_FALSE(std::filesystem::exists(folder_ / "merged.txt"));
    }
}

// Supplies the two observers and --merge, so a row lists only what it varies. The rows that test a
// missing --merge spell out their arguments in full, because this helper always adds it.
std::vector<std::string> MergeArgs(std::vector<std::string> more)
{
    std::vector<std::string> args{"compare", "observer_a.txt", "observer_b.txt", "--merge", "merged.txt"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A: R 10 10, G 50 50, B 100 100, K 300 300. B: R 12 10, R 14 10, B 51 50,
// B 100 104, R 500 500. A's R pairs with B's nearer R, A's G with B's B.
const MergeInvocation kMergeInvocations[] = {
    {"PairsAtAsPlaceAndClass", MergeArgs({}), 0, std::vector<MarkerLine>{{R, 10, 10}, {G, 50, 50}, {B, 100, 100}}, ""},
    {"PreferringA", MergeArgs({"--prefer", "A"}), 0, std::vector<MarkerLine>{{R, 10, 10}, {G, 50, 50}, {B, 100, 100}},
     ""},
    {"PreferringB", MergeArgs({"--prefer", "B"}), 0, std::vector<MarkerLine>{{R, 10, 10}, {B, 50, 50}, {B, 100, 100}},
     ""},
    {"UnionKeepsTheUnpaired", MergeArgs({"--union"}), 0,
     std::vector<MarkerLine>{{R, 10, 10}, {G, 50, 50}, {B, 100, 100}, {K, 300, 300}, {R, 14, 10}, {R, 500, 500}}, ""},
    {"NoPairsWithinTheRadius", MergeArgs({"--radius", "0"}), 0, std::vector<MarkerLine>{}, ""},
    {"PreferNeitherObserver", MergeArgs({"--prefer", "C"}), 2, std::nullopt,
     UsageError("compare", "option --prefer takes A or B, not 'C'")},
    {"PreferWithoutMerge",
     {"compare", "observer_a.txt", "observer_b.txt", "--prefer", "B"},
     2,
     std::nullopt,
     UsageError("compare", "option --prefer goes with --merge")},
    {"UnionWithoutMerge",
     {"compare", "observer_a.txt", "observer_b.txt", "--union"},
     2,
     std::nullopt,
     UsageError("compare", "option --union goes with --merge")},
};

// ValuesIn runs the suite once for each row of the table, so a new row becomes a test without
// further registration.
INSTANTIATE_TEST_SUITE_P(Compare, MergedCounts, ::testing::ValuesIn(kMergeInvocations),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
