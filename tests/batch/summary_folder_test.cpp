#include "batch_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

class SummaryOfAFolder : public BatchRun, public ::testing::Test {};

// Two pictures of one name, a folder moved since it was counted, a notes
// file where a count would lie and a count under the picture's full name.
TEST_F(SummaryOfAFolder, CountsOnlyTheFilesThatAreThePicturesCounts)
{
    std::filesystem::create_directory(folder_.path() / "run");
    for (const char *picture : {"run/cells.tif", "run/cells.png", "run/notes.jpg", "run/counted.bmp"})
        folder_.Write(picture, "");
    folder_.Write("run/cells.txt", MarkerFile("/before/the/move/cells.tif", kOneMark));
    folder_.Write("run/notes.txt", "Bad staining, count again\r\n");
    folder_.Write("run/counted.txt", "Seen twice\r\n");
    folder_.Write("run/counted.bmp.txt", MarkerFile("", {{MarkerClass::G, 1, 1}, {MarkerClass::G, 2, 2}}));
    const Outcome outcome = Batch({"summary", "run"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "file,image,R,G,B,K,total,error\n"
                           ",run/cells.png,,,,,,not counted: cells.txt beside it is not its count\n"
                           "run/cells.txt,run/cells.tif,1,0,0,0,1,\n"
                           "run/counted.bmp.txt,run/counted.bmp,0,2,0,0,2,\n"
                           ",run/notes.jpg,,,,,,not counted: notes.txt beside it is not its count\n"
                           "Total,,1,2,0,0,3,\n");
    EXPECT_EQ(outcome.err, "");
}

} // namespace
