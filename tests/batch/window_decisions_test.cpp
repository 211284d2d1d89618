#include "markers/marker_text_file.h"
#include "render/row_source.h"
#include "session/counting_session.h"
#include "batch_support.h"
#include "core/session_support.h"
#include "support/class_letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// The keys pressed over the window, each after an N: A or X.
struct WindowMerge {
    const char *name;
    std::string keys;
    std::vector<std::string> more;
    std::vector<MarkerLine> merged;
};

void PrintTo(const WindowMerge &c, std::ostream *out) { *out << c.name; }

class WindowDecisions : public BatchRun, public ::testing::TestWithParam<WindowMerge> {};

// The decisions the window writes beside the count it exports are those the
// merge of that count and the second records. This count: R 100,100 with
// R 103,104 there, G 150,120 with K 152,118 there, B 180,60 alone; G 90,90
// alone there. N reaches them by row: B, the lone G, the pair.
TEST_P(WindowDecisions, AreWhatTheMergeRecords)
{
    const WindowMerge &c = GetParam();
    WriteBmpFile(RasterRows(Raster(200, 200, Rgb{90, 120, 150})), folder_ / "cells.bmp");
    folder_.Write("cells.txt", "; cells.bmp\r\nR 100 100\r\nG 150 120\r\nB 180 60\r\n");
    folder_.Write("second.txt", "; cells.bmp\r\nR 103 104\r\nK 152 118\r\nG 90 90\r\n");
    ScriptedPrompts prompts;
    {
        CountingSession session(prompts, folder_.path() / "state");
        session.OpenSeries({folder_ / "cells.bmp"});
        prompts.files.push_back(folder_ / "second.txt");
        session.ToggleSecondCount();
        const IntRect whole{0, 0, 200, 200};
        for (const char key : c.keys) {
            session.StepDecision(1);
            if (key == 'A')
                session.AcceptKey({}, whole);
            else
                session.RejectKey({}, whole);
        }
        prompts.files.push_back(folder_ / "cells.txt");
        ASSERT_TRUE(session.ExportMarkersToText());
    }
    std::vector<std::string> args{"compare",    "cells.txt",   "second.txt",         "--merge",
                                  "merged.txt", "--decisions", "cells.decisions.csv"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const Outcome outcome = Batch(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadMarkerLines(folder_ / "merged.txt"), c.merged);
}

const WindowMerge kWindowMerges[] = {
    // B kept, which the merge would leave out; the lone G added and the
    // pair given K, both carried out in the count exported.
    {"KeptAndCarriedOut", "XAA", {}, {{R, 100, 100}, {K, 150, 120}, {B, 180, 60}, {G, 90, 90}}},
    // The lone G left out, which --union would keep.
    {"LeftOutOverUnion", "AX", {"--union"}, {{R, 100, 100}, {G, 150, 120}}},
};

INSTANTIATE_TEST_SUITE_P(Compare, WindowDecisions, ::testing::ValuesIn(kWindowMerges),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
