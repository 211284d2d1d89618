/*
 * Runs the compare command with --picture and checks the image it writes over a photo. The fixture
 * saves two small marker files, one pair and one lone marker on each side, and its helper runs the
 * command with a given output name. The tests then probe chosen pixels, compare the rest with the
 * photo, and check the JPEG output and a path that cannot be written.
 */
#include "picture_files/bmp_reader.h"
#include "batch_support.h"

#include <gtest/gtest.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kBlue{0, 0, 255};
// Passed to the command as --size and used again to work out the markers' boxes, so the probes
// below hold for this value only.
constexpr int kSize = 12;

// A's R and B's R pair; A's G and B's B are left alone.
const std::vector<PlacedMarker> kFirst{{MarkerClass::R, 10, 10}, {MarkerClass::G, 36, 10}};
// The two R are 1 pixel apart and pair. G and B are about 32 pixels apart, beyond the radius of
// 10, so each stays alone.
const std::vector<PlacedMarker> kSecond{{MarkerClass::R, 11, 10}, {MarkerClass::B, 10, 28}};

struct Probe {
    const char *what;
    int x;
    int y;
    Rgb color;
};

class ComparePicture : public BatchRun, public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFixtures(folder_);
        Spit(folder_ / "first.txt", MarkerFile("photo.bmp", kFirst));
        Spit(folder_ / "second.txt", MarkerFile("photo.bmp", kSecond));
    }

    Outcome Compare(const std::string &output)
    {
        return Batch({"compare", "first.txt", "second.txt", "--picture", "photo.bmp", "--size", std::to_string(kSize),
                      "-o", output});
    }
};

TEST_F(ComparePicture, DrawsPairsAsMarkersAndTheMarkersLeftAloneAsRingsAndCrosses)
{
    const Outcome outcome = Compare("compared.bmp");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(outcome.out.find(std::string("\nTotal,2,2,1,0,1,1,0.5000,,0.5000,10,tallyra-batch ")
                               + TALLYRA_PROJECT_VERSION + "\n"),
              std::string::npos)
        << outcome.out;
    const Raster pixels = ReadBmpFile(folder_ / "compared.bmp").pixels;
    // Both sizes must match before pixels are compared with PhotoAt at the same coordinates.
    ASSERT_EQ(pixels.width(), kPhotoWidth);
    ASSERT_EQ(pixels.height(), kPhotoHeight);
    // A box reaches from 6 pixels before its centre to 5 after. A's R covers x 4 to 15 and B's R x
    // 5 to 16, so x = 4 shows A's marker alone. The ring around G starts at x = 30. The point 10,
    // 22 lies in the top row of the cross's box, midway between its arms, where the photo must
    // show through.
    const Probe probes[] = {
        {"B's marker of the pair, on top", 11, 10, kRed},
        {"A's marker of the pair, its ring beside B's", 4, 10, kBlack},
        {"the ring's edge, in G's colour", 30, 10, kGreen},
        {"the ring's middle, open", 36, 10, PhotoAt(36, 10)},
        {"the cross's middle, in B's colour", 10, 28, kBlue},
        {"between the cross's arms", 10, 22, PhotoAt(10, 22)},
        {"away from every marker", 46, 34, PhotoAt(46, 34)},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(pixels.Pixel(p.x, p.y), p.color) << p.what;
    // Only the markers' boxes differ from the photo.
    const auto inABox = [](int x, int y) {
        for (const auto *markers : {&kFirst, &kSecond})
            for (const PlacedMarker &m : *markers)
                if (x >= m.x - kSize / 2 && x < m.x + kSize / 2 && y >= m.y - kSize / 2 && y < m.y + kSize / 2)
                    return true;
        return false;
    };
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (!inABox(x, y)) {
                // Stops at the first wrong pixel instead of reporting thousands.
                ASSERT_EQ(pixels.Pixel(x, y), PhotoAt(x, y)) << "at " << x << ", " << y;
            }
}

TEST_F(ComparePicture, WritesJpegForOtherNames)
{
    const Outcome outcome = Compare("compared.jpg");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Every JPEG file begins with these bytes. Pixels are not compared, as the compression alters
    // them.
    EXPECT_EQ(Slurp(folder_ / "compared.jpg").substr(0, 3), "\xFF\xD8\xFF");
}

// A table printed beside a picture not written would pass for a finished run.
TEST_F(ComparePicture, PrintsNoTableWhenThePictureCannotBeWritten)
{
    const Outcome outcome = Compare("nowhere/compared.bmp");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tallyra-batch: Cannot create file nowhere/compared.bmp.\n");
}

} // namespace
