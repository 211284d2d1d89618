/*
 * Runs the compare command with --merge and --decisions and checks its exit status, its output,
 * its error text and the merged file together. Each row of a table supplies a decisions file,
 * extra options and what the run must leave behind; one parameterised test writes the inputs, runs
 * the command and compares. Two plain tests cover decisions given without a merge and a decisions
 * file that does not exist.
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

const std::string kDecisionsHeader = "x,y,this_class,other_class,decision\n";

// A: R 10 10, G 50 50, B 100 100, K 300 300. B: R 12 10, R 14 10, B 51 50,
// B 100 104, R 500 500. A's R pairs with B's nearer R, A's G with B's B;
// A's K and B's R 14 10 and R 500 500 are alone.
const std::string kTakeTheOthers = kDecisionsHeader + "50,50,G,B,other\n300,300,K,,other\n14,10,,R,other\n";

struct DecidedMerge {
    const char *name;
    // The decisions file.
    std::string decisions;
    std::vector<std::string> more;
    int status;
    // The merged count written, or none.
    std::optional<std::vector<MarkerLine>> merged;
    // Compared in full, so an empty string demands a silent run.
    std::string err;
    // A, when not observer_a.txt.
    const char *a = "observer_a.txt";
};

void PrintTo(const DecidedMerge &c, std::ostream *out) { *out << c.name; }

class DecidedMerges : public BatchRun, public ::testing::TestWithParam<DecidedMerge> {};

TEST_P(DecidedMerges, RecordWhatWasDecided)
{
    const auto &c = GetParam();
    WriteFixtures(folder_);
    // A with the decisions to take B's side carried out, saved.
    folder_.Write("carried_out.txt", "; slide.bmp\r\nR 10 10\r\nB 50 50\r\nB 100 100\r\nR 14 10\r\n");
    // In carried_out.txt these decisions already hold: 50,50 is B, K is gone and R 14 10 is there.
    // The run must accept them and give the same merged count as from observer_a.txt.
    folder_.Write("decisions.csv", c.decisions);
    std::vector<std::string> args{"compare",    c.a,           "observer_b.txt", "--merge",
                                  "merged.txt", "--decisions", "decisions.csv"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const Outcome outcome = Batch(args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);
    // A refused run must leave neither a merged file nor a table, so a case without a count checks
    // for both.
    if (c.merged) {
        EXPECT_EQ(Slurp(folder_ / "merged.txt"), MarkerFileText("slide.bmp", *c.merged));
        EXPECT_NE(outcome.out.find("\nTotal,"), std::string::npos) << outcome.out;
    } else {
        EXPECT_FALSE(std::filesystem::exists(folder_ / "merged.txt"));
        EXPECT_EQ(outcome.out, "");
    }
}

// A's markers come first, at A's places, then those taken from B. Under --union that is A's 4 plus
// R 14 10 and R 500 500, 6 in all. With kTakeTheOthers, 50,50 keeps A's place but becomes B, K
// goes, R 14 10 comes in, and the undecided R 500 500 stays out for want of --union. A decision
// outranks the options: G survives --prefer B, and R 500 500 stays out despite --union.
const DecidedMerge kDecidedMerges[] = {
    {"NoDecisionsFollowTheRules",
     kDecisionsHeader,
     {"--union"},
     0,
     std::vector<MarkerLine>{{R, 10, 10}, {G, 50, 50}, {B, 100, 100}, {K, 300, 300}, {R, 14, 10}, {R, 500, 500}},
     ""},
    {"TakingTheOthersSide",
     kTakeTheOthers,
     {},
     0,
     std::vector<MarkerLine>{{R, 10, 10}, {B, 50, 50}, {B, 100, 100}, {R, 14, 10}},
     ""},
    {"KeepingThisSideOverPreferAndUnion",
     kDecisionsHeader + "50,50,G,B,this\n500,500,,R,this\n",
     {"--prefer", "B", "--union"},
     0,
     std::vector<MarkerLine>{{R, 10, 10}, {G, 50, 50}, {B, 100, 100}, {K, 300, 300}, {R, 14, 10}},
     ""},
    // The window's decisions, with the count saved after them.
    {"ACountSavedAfterItsDecisions",
     kTakeTheOthers,
     {},
     0,
     std::vector<MarkerLine>{{R, 10, 10}, {B, 50, 50}, {B, 100, 100}, {R, 14, 10}},
     "",
     "carried_out.txt"},
    {"ADecisionOfNoDisagreement",
     kDecisionsHeader + "10,10,R,,this\n50,50,G,K,other\n",
     {},
     1,
     std::nullopt,
     "tallyra-batch: decisions.csv: line 2: observer_a.txt and observer_b.txt have no disagreement left that "
     "10,10,R,,this decides.\n"},
    {"ADisagreementDecidedTwice",
     kDecisionsHeader + "300,300,K,,this\n50,50,G,B,other\n300,300,K,,other\n",
     {},
     1,
     std::nullopt,
     "tallyra-batch: decisions.csv: line 4: observer_a.txt and observer_b.txt have no disagreement left that "
     "300,300,K,,other decides.\n"},
    {"AMalformedFile",
     "x,y,class,decision\n",
     {},
     1,
     std::nullopt,
     "tallyra-batch: decisions.csv: line 1: 'x,y,class,decision' is not the header "
     "x,y,this_class,other_class,decision.\n"},
    {"AMalformedLine",
     kDecisionsHeader + "50,50,G,B,other\n300,300,K,,maybe\n",
     {},
     1,
     std::nullopt,
     "tallyra-batch: decisions.csv: line 3: decision 'maybe' is neither this nor other.\n"},
};

INSTANTIATE_TEST_SUITE_P(Compare, DecidedMerges, ::testing::ValuesIn(kDecidedMerges),
                         [](const auto &info) { return std::string(info.param.name); });

class Decisions : public BatchRun, public ::testing::Test {};

TEST_F(Decisions, GoWithTheMerge)
{
    WriteFixtures(folder_);
    folder_.Write("decisions.csv", kTakeTheOthers);
    const Outcome outcome = Batch({"compare", "observer_a.txt", "observer_b.txt", "--decisions", "decisions.csv"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, UsageError("compare", "option --decisions goes with --merge"));
}

TEST_F(Decisions, ThatAreMissingSaySo)
{
    WriteFixtures(folder_);
    const Outcome outcome =
        Batch({"compare", "observer_a.txt", "observer_b.txt", "--merge", "merged.txt", "--decisions", "none.csv"});
    // A missing decisions file is a failed run, status 1, not a misuse of the options, status 2.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "tallyra-batch: none.csv: File not found.\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "merged.txt"));
}

} // namespace
