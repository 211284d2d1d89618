// tallyra-batch on the counts of stacks: every plane counted, a row per
// plane, the z and t columns, matching within a plane, and the counts per
// mm² where the pixel size is known.
#include "export/bmp_writer.h"
#include "batch_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

std::string SuitePicture(const char *name) { return std::string(TALLYRA_MICROSCOPE_PICTURES) + "/" + name; }

// A count of the suite's 2-channel hyperstack of 3 slices and 2 frames,
// 17 x 14 pixels of 0.25 x 0.3 µm.
const std::string kStackCount = "; imagej_hyperstack.tif\r\n; Color   X   Y   Z   T\r\n"
                                "R 1 1 1 1\r\nG 3 4 2 1\r\nR 5 5 3 2\r\nR 6 6 3 2\r\nK 2 2 2 1\r\n";
const std::string kFlatCount = "; photo.bmp\r\nR 1 1\r\nB 2 2\r\n";
// Markers on slices past the stack's 3 as well as on its own: each plane
// takes one row, in the stack's order.
const std::string kPastTheStackCount = "; imagej_hyperstack.tif\r\n; Color   X   Y   Z   T\r\n"
                                       "R 1 1 9 1\r\nR 1 1 8 1\r\nR 1 1 7 1\r\nG 3 4 3 2\r\n";
// Five slices: A and B counted one cell at one place, on two planes.
const std::string kObserverA = "; stack.tif\r\nR 10 10 1\r\nG 40 40 2\r\nB 20 20 3\r\n";
const std::string kObserverB = "; stack.tif\r\nR 11 10 1\r\nG 40 40 3\r\nB 20 21 3\r\n";

struct PlaneInvocation {
    const char *name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err = "";
};

void PrintTo(const PlaneInvocation &c, std::ostream *out) { *out << c.name; }

class PlaneInvocations : public BatchRun, public ::testing::TestWithParam<PlaneInvocation> {
protected:
    void SetUp() override
    {
        WriteFixtures(folder_);
        folder_.Write("stack.txt", kStackCount);
        folder_.Write("flat.txt", kFlatCount);
        folder_.Write("past.txt", kPastTheStackCount);
        folder_.Write("a.txt", kObserverA);
        folder_.Write("b.txt", kObserverB);
        // A mask marking columns 0 to 3 of rows 0 to 3 of the hyperstack.
        Raster mask(17, 14, kWhite);
        mask.FillRect(0, 0, 4, 4, kBlack);
        WriteBmpFile(RasterRows(mask), folder_ / "corner.bmp");
        std::filesystem::copy_file(SuitePicture("imagej_hyperstack.tif"), folder_ / "imagej_hyperstack.tif");
        std::filesystem::copy_file(SuitePicture("size_cm.tif"), folder_ / "size_cm.tif");
        std::filesystem::copy_file(SuitePicture("size_inch.tif"), folder_ / "size_inch.tif");
        std::filesystem::copy_file(SuitePicture("ome_xyzct.ome.tif"), folder_ / "ome.tif");
    }
};

TEST_P(PlaneInvocations, PrintAndExitAsExpected)
{
    const auto &c = GetParam();
    const Outcome outcome = Batch(c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
}

const std::string kDensity = "area_mm2,density_per_mm2,pixel_size_um,pixel_size_source";

const PlaneInvocation kPlaneInvocations[] = {
    // Every plane's markers count; a flat count prints what it always did.
    {"SummaryOfAStack",
     {"summary", "stack.txt", "flat.txt"},
     0,
     "file,image,R,G,B,K,total,error\nstack.txt,imagej_hyperstack.tif,3,1,0,1,5,\nflat.txt,photo.bmp,1,0,1,0,2,\n"
     "Total,,4,1,1,1,7,\n"},
    {"SummaryByPlane",
     {"summary", "--planes", "stack.txt", "flat.txt"},
     0,
     "file,image,z,t,R,G,B,K,total,error\nstack.txt,imagej_hyperstack.tif,,,3,1,0,1,5,\n"
     "stack.txt,imagej_hyperstack.tif,1,1,1,0,0,0,1,\nstack.txt,imagej_hyperstack.tif,2,1,0,1,0,1,2,\n"
     "stack.txt,imagej_hyperstack.tif,3,2,2,0,0,0,2,\nflat.txt,photo.bmp,,,1,0,1,0,2,\n"
     "flat.txt,photo.bmp,1,1,1,0,1,0,2,\nTotal,,,,4,1,1,1,7,\n"},
    // The stack named gives every plane a row, the empty ones too, and the
    // pixel size of its ImageJ metadata: 17 x 14 pixels of 0.25 x 0.3 µm.
    {"SummaryByEveryPlaneOfTheStack",
     {"summary", "--planes", "--image", "imagej_hyperstack.tif", "stack.txt"},
     0,
     "file,image,z,t,R,G,B,K,total," + kDensity
         + ",error\n"
           "stack.txt,imagej_hyperstack.tif,,,3,1,0,1,5,1.785e-05,280112,0.25x0.3,ImageJ metadata,\n"
           "stack.txt,imagej_hyperstack.tif,1,1,1,0,0,0,1,1.785e-05,56022.4,0.25x0.3,ImageJ metadata,\n"
           "stack.txt,imagej_hyperstack.tif,2,1,0,1,0,1,2,1.785e-05,112045,0.25x0.3,ImageJ metadata,\n"
           "stack.txt,imagej_hyperstack.tif,3,1,0,0,0,0,0,1.785e-05,0,0.25x0.3,ImageJ metadata,\n"
           "stack.txt,imagej_hyperstack.tif,1,2,0,0,0,0,0,1.785e-05,0,0.25x0.3,ImageJ metadata,\n"
           "stack.txt,imagej_hyperstack.tif,2,2,0,0,0,0,0,1.785e-05,0,0.25x0.3,ImageJ metadata,\n"
           "stack.txt,imagej_hyperstack.tif,3,2,2,0,0,0,2,1.785e-05,112045,0.25x0.3,ImageJ metadata,\n"
           "Total,,,,3,1,0,1,5,1.785e-05,280112,0.25x0.3,ImageJ metadata,\n"},
    {"SummaryByPlanePastTheStack",
     {"summary", "--planes", "--image", "imagej_hyperstack.tif", "past.txt"},
     0,
     "file,image,z,t,R,G,B,K,total," + kDensity
         + ",error\n"
           "past.txt,imagej_hyperstack.tif,,,3,1,0,0,4,1.785e-05,224090,0.25x0.3,ImageJ metadata,\n"
           "past.txt,imagej_hyperstack.tif,1,1,0,0,0,0,0,1.785e-05,0,0.25x0.3,ImageJ metadata,\n"
           "past.txt,imagej_hyperstack.tif,2,1,0,0,0,0,0,1.785e-05,0,0.25x0.3,ImageJ metadata,\n"
           "past.txt,imagej_hyperstack.tif,3,1,0,0,0,0,0,1.785e-05,0,0.25x0.3,ImageJ metadata,\n"
           "past.txt,imagej_hyperstack.tif,7,1,1,0,0,0,1,1.785e-05,56022.4,0.25x0.3,ImageJ metadata,\n"
           "past.txt,imagej_hyperstack.tif,8,1,1,0,0,0,1,1.785e-05,56022.4,0.25x0.3,ImageJ metadata,\n"
           "past.txt,imagej_hyperstack.tif,9,1,1,0,0,0,1,1.785e-05,56022.4,0.25x0.3,ImageJ metadata,\n"
           "past.txt,imagej_hyperstack.tif,1,2,0,0,0,0,0,1.785e-05,0,0.25x0.3,ImageJ metadata,\n"
           "past.txt,imagej_hyperstack.tif,2,2,0,0,0,0,0,1.785e-05,0,0.25x0.3,ImageJ metadata,\n"
           "past.txt,imagej_hyperstack.tif,3,2,0,1,0,0,1,1.785e-05,56022.4,0.25x0.3,ImageJ metadata,\n"
           "Total,,,,3,1,0,0,4,1.785e-05,224090,0.25x0.3,ImageJ metadata,\n"},
    // Each source of a pixel size: the resolution tags in centimetres, OME,
    // given, and given over the file's.
    {"SummaryPerAreaOfResolutionTags",
     {"summary", "--image", "size_cm.tif", "flat.txt"},
     0,
     "file,image,R,G,B,K,total," + kDensity
         + ",error\n"
           "flat.txt,photo.bmp,1,0,1,0,2,4.8e-06,416667,0.5x0.4,TIFF resolution (pixels per cm),\n"
           "Total,,1,0,1,0,2,4.8e-06,416667,0.5x0.4,TIFF resolution (pixels per cm),\n"},
    {"SummaryPerAreaOfOme",
     {"summary", "--image", "ome.tif", "flat.txt"},
     0,
     "file,image,R,G,B,K,total," + kDensity
         + ",error\nflat.txt,photo.bmp,1,0,1,0,2,5.07e-05,39447.7,0.65,OME metadata,\n"
           "Total,,1,0,1,0,2,5.07e-05,39447.7,0.65,OME metadata,\n"},
    // Inches are no pixel size: the table is as it always was.
    {"SummaryOfAPictureInInches",
     {"summary", "--image", "size_inch.tif", "flat.txt"},
     0,
     "file,image,R,G,B,K,total,error\nflat.txt,photo.bmp,1,0,1,0,2,\nTotal,,1,0,1,0,2,\n"},
    {"SummaryPerAreaGiven",
     {"summary", "--pixel-size", "2", "--image", "size_inch.tif", "flat.txt"},
     0,
     "file,image,R,G,B,K,total," + kDensity
         + ",error\nflat.txt,photo.bmp,1,0,1,0,2,9.6e-05,20833.3,2,given,\n"
           "Total,,1,0,1,0,2,9.6e-05,20833.3,2,given,\n"},
    {"SummaryPerAreaGivenOverTheFiles",
     {"summary", "--pixel-size", "0.25", "--image", "size_cm.tif", "flat.txt"},
     0,
     "file,image,R,G,B,K,total," + kDensity
         + ",error\nflat.txt,photo.bmp,1,0,1,0,2,1.5e-06,1.33333e+06,0.25,given,\n"
           "Total,,1,0,1,0,2,1.5e-06,1.33333e+06,0.25,given,\n"},
    // Without --image, the area is the picture's the file names, where it
    // can be read: photo.bmp is 48 x 36.
    {"SummaryPerAreaOfThePictureNamed",
     {"summary", "--pixel-size", "1", "flat.txt", "one.txt"},
     0,
     "file,image,R,G,B,K,total," + kDensity
         + ",error\nflat.txt,photo.bmp,1,0,1,0,2,0.001728,1157.41,1,given,\n"
           "one.txt,,1,0,0,0,1,,,1,given,\nTotal,,2,0,1,0,3,,,1,given,\n"},
    // The mask's 16 pixels hold the markers at (1, 1) and (2, 2); (3, 4)
    // lies on row 4, past it.
    {"SummaryOfTheMasksArea",
     {"summary", "--image", "imagej_hyperstack.tif", "--mask", "corner.bmp", "stack.txt"},
     0,
     "file,image,R,G,B,K,total," + kDensity
         + ",error\n"
           "stack.txt,imagej_hyperstack.tif,1,0,0,1,2,1.2e-06,1.66667e+06,0.25x0.3,ImageJ metadata,\n"
           "Total,,1,0,0,1,2,1.2e-06,1.66667e+06,0.25x0.3,ImageJ metadata,\n"},
    {"SummaryMaskWithoutAPixelSize",
     {"summary", "--mask", "corner.bmp", "flat.txt"},
     2,
     "",
     UsageError("summary", "--mask gives the area, which needs the size of a pixel: give --pixel-size, or --image "
                           "of a picture that states it")},
    {"SummaryPixelSizeNotASize",
     {"summary", "--pixel-size", "0", "flat.txt"},
     2,
     "",
     UsageError("summary", "option --pixel-size takes the size of a pixel in micrometres, above 0, not '0'")},

    // z and t for a stack's count, on every row of every file.
    {"PointsOfAStackAndAFlatCount",
     {"points", "flat.txt", "stack.txt"},
     0,
     "file,index,class,x,y,z,t\nflat.txt,1,R,1,1,1,1\nflat.txt,2,B,2,2,1,1\nstack.txt,1,R,1,1,1,1\n"
     "stack.txt,2,G,3,4,2,1\nstack.txt,3,R,5,5,3,2\nstack.txt,4,R,6,6,3,2\nstack.txt,5,K,2,2,2,1\n"},
    {"PointsOfSlices",
     {"points", "a.txt"},
     0,
     "file,index,class,x,y,z\na.txt,1,R,10,10,1\na.txt,2,G,40,40,2\na.txt,3,B,20,20,3\n"},
    {"PointsOfAFlatCount", {"points", "flat.txt"}, 0, "file,index,class,x,y\nflat.txt,1,R,1,1\nflat.txt,2,B,2,2\n"},

    // G lies at one place on two planes: no pair.
    {"CompareWithinAPlane",
     {"compare", "a.txt", "b.txt", "--radius", "3"},
     0,
     "class,A,B,matched,other_class,only_A,only_B,dice,kappa,detection_f1,radius,version\n"
     "R,1,1,1,0,0,0,1.0000,,,3,tallyra-batch " TALLYRA_PROJECT_VERSION "\n"
     "G,1,1,0,0,1,1,0.0000,,,3,tallyra-batch " TALLYRA_PROJECT_VERSION "\n"
     "B,1,1,1,0,0,0,1.0000,,,3,tallyra-batch " TALLYRA_PROJECT_VERSION "\n"
     "K,0,0,0,0,0,0,,,,3,tallyra-batch " TALLYRA_PROJECT_VERSION "\n"
     "Total,3,3,2,0,1,1,0.6667,1.0000,0.6667,3,tallyra-batch " TALLYRA_PROJECT_VERSION "\n"},

    // Plane by plane, each plane's fields in reading order.
    {"TallyByPlane",
     {"tally", "stack.txt", "--grid", "10", "--width", "17", "--height", "14"},
     0,
     "z,t,row,column,left,top,width,height,R,G,B,K,total\n"
     "1,1,1,1,0,0,10,10,1,0,0,0,1\n1,1,1,2,10,0,7,10,0,0,0,0,0\n1,1,2,1,0,10,10,4,0,0,0,0,0\n"
     "1,1,2,2,10,10,7,4,0,0,0,0,0\n2,1,1,1,0,0,10,10,0,1,0,1,2\n2,1,1,2,10,0,7,10,0,0,0,0,0\n"
     "2,1,2,1,0,10,10,4,0,0,0,0,0\n2,1,2,2,10,10,7,4,0,0,0,0,0\n3,2,1,1,0,0,10,10,2,0,0,0,2\n"
     "3,2,1,2,10,0,7,10,0,0,0,0,0\n3,2,2,1,0,10,10,4,0,0,0,0,0\n3,2,2,2,10,10,7,4,0,0,0,0,0\n"},
    // The fields' areas and densities: 100 pixels of 1 µm² are 1e-04 mm².
    {"TallyPerArea",
     {"tally", "flat.txt", "--grid", "20", "--width", "30", "--height", "20", "--pixel-size", "1"},
     0,
     "row,column,left,top,width,height,R,G,B,K,total," + kDensity
         + "\n"
           "1,1,0,0,20,20,1,0,1,0,2,0.0004,5000,1,given\n1,2,20,0,10,20,0,0,0,0,0,0.0002,0,1,given\n"},
    // The frames' areas, and the sum's over every field of every plane.
    {"TallyFramesPerAreaByPlane",
     {"tally", "a.txt", "--grid", "20", "--width", "40", "--height", "20", "--frame", "10,10", "--pixel-size", "2"},
     0,
     "z,t,row,column,left,top,width,height,R,G,B,K,total,grid,frame_width,frame_height,guard,asf,ssf,tsf," + kDensity
         + "\n"
           "1,1,1,1,0,0,20,20,1,0,0,0,1,20,10,10,0,0.25,1,1,0.0004,2500,2,given\n"
           "1,1,1,2,20,0,20,20,0,0,0,0,0,20,10,10,0,0.25,1,1,0.0004,0,2,given\n"
           "2,1,1,1,0,0,20,20,0,0,0,0,0,20,10,10,0,0.25,1,1,0.0004,0,2,given\n"
           "2,1,1,2,20,0,20,20,0,0,0,0,0,20,10,10,0,0.25,1,1,0.0004,0,2,given\n"
           "3,1,1,1,0,0,20,20,0,0,0,0,0,20,10,10,0,0.25,1,1,0.0004,0,2,given\n"
           "3,1,1,2,20,0,20,20,0,0,0,0,0,20,10,10,0,0.25,1,1,0.0004,0,2,given\n"
           ",,sum,,,,,,1,0,0,0,1,20,10,10,0,0.25,1,1,0.0024,416.667,2,given\n"
           ",,N,,,,,,4,0,0,0,4,20,10,10,0,0.25,1,1,,,2,given\n"
           ",,CE,,,,,,1.0000,,,,1.0000,20,10,10,0,0.25,1,1,,,2,given\n"},
};

INSTANTIATE_TEST_SUITE_P(Batch, PlaneInvocations, ::testing::ValuesIn(kPlaneInvocations),
                         [](const auto &info) { return std::string(info.param.name); });

class HyperstackCount : public PlaneInvocations {};

// Cell Counter's count of a 2-channel stack: with the stack, MarkerZ is
// placed on its z and t, and written back on the first channel of each
// plane; without it, MarkerZ is taken as z and a warning says so. No
// marker is lost or moved.
TEST_F(HyperstackCount, ConvertsByTheStacksShape)
{
    const std::string xml = std::string(TALLYRA_TEST_DATA) + "/marker_formats/cellcounter_hyperstack.xml";
    const std::string lines = "R 3 4 1 1\r\nR 5 6 1 1\r\nR 7 2 2 1\r\nR 16 13 3 2\r\nG 2 2 3 1\r\nG 9 9 1 2\r\n"
                              "G 1 12 2 2\r\n";
    Outcome outcome = Batch({"markers", xml, "-o", "hyper.txt", "--image", "imagej_hyperstack.tif"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(Slurp(folder_ / "hyper.txt").ends_with("; Color   X   Y   Z   T\r\n" + lines));
    outcome = Batch({"markers", "hyper.txt", "-o", "back.xml", "--image", "imagej_hyperstack.tif"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    outcome = Batch({"markers", "back.xml", "-o", "again.txt", "--image", "imagej_hyperstack.tif"});
    EXPECT_TRUE(Slurp(folder_ / "again.txt").ends_with(lines));

    outcome = Batch({"markers", xml, "-o", "as_z.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "tallyra-batch: warning: " + xml
                               + ": MarkerZ is read as z, the stack's channels and frames being unknown; where the "
                                 "picture has several, give it with --image.\n");
    EXPECT_TRUE(Slurp(folder_ / "as_z.txt")
                    .ends_with("; Color   X   Y   Z\r\nR 3 4 1\r\nR 5 6 2\r\nR 7 2 3\r\nR 16 13 12\r\nG 2 2 6\r\n"
                               "G 9 9 7\r\nG 1 12 10\r\n"));
}

} // namespace
