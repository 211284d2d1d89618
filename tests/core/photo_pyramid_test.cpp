#include "layers/photo_pyramid.h"

#include "layers/layer_stack.h"
#include "raster_compare.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// The mean of the photo pixels in the block.
double BlockMean(const Raster &photo, int x0, int y0, int side, int channel)
{
    double sum = 0;
    int count = 0;
    for (int y = y0; y < std::min(y0 + side, photo.height()); ++y) {
        for (int x = x0; x < std::min(x0 + side, photo.width()); ++x, ++count)
            sum += photo.Row(y)[x * 3 + channel];
    }
    return sum / count;
}

struct SizeCase {
    const char *name;
    int width, height;
};

class PhotoPyramidSizes : public ::testing::TestWithParam<SizeCase> {
protected:
    PhotoPyramidSizes() : layers(50) { layers.SetPhoto(NoisyPicture(GetParam().width, GetParam().height), 50); }
    LayerStack layers;
};

TEST_P(PhotoPyramidSizes, EachPixelIsTheMeanOfThePhotoPixelsItCoversAlsoAtTheEdges)
{
    const Raster &photo = layers.Photo();
    for (int level = 1; level <= 4; ++level) {
        const Raster &half = layers.PhotoLevel(level);
        const int side = 1 << level;
        ASSERT_EQ(half.width(), (photo.width() + side - 1) / side);
        ASSERT_EQ(half.height(), (photo.height() + side - 1) / side);
        // The first level rounds once, exactly; each further one may add
        // half a step.
        const double tolerance = 0.5 * level;
        for (int y = 0; y < half.height(); ++y) {
            for (int x = 0; x < half.width(); ++x) {
                for (int c = 0; c < 3; ++c) {
                    const double mean = BlockMean(photo, side * x, side * y, side, c);
                    if (level == 1) {
                        ASSERT_EQ(half.Row(y)[x * 3 + c], int(mean + 0.5)) << x << "," << y;
                    } else {
                        ASSERT_NEAR(half.Row(y)[x * 3 + c], mean, tolerance) << level << ": " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST_P(PhotoPyramidSizes, EveryLevelTogetherTakesAtMostAThirdAndABitOfThePhoto)
{
    layers.PhotoLevel(PhotoPyramid::kDeepestLevel);
    const double photoBytes = double(layers.Photo().stride()) * layers.height();
    EXPECT_LE(double(layers.PyramidBytes()), 0.35 * photoBytes);
}

INSTANTIATE_TEST_SUITE_P(, PhotoPyramidSizes,
                         ::testing::Values(SizeCase{"Even", 640, 480}, SizeCase{"OddBothWays", 201, 133},
                                           SizeCase{"OddWidth", 1001, 64}, SizeCase{"Tall", 96, 999}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PhotoPyramid, IsMadeOnlyAsDeepAsAskedAndFreedByTheNextPhoto)
{
    LayerStack layers(50);
    layers.SetPhoto(NoisyPicture(300, 200), 50);
    layers.PhotoLevel(0);
    EXPECT_EQ(layers.PyramidBytes(), 0u);
    const Raster &first = layers.PhotoLevel(1);
    const std::size_t oneLevel = layers.PyramidBytes();
    EXPECT_EQ(oneLevel, first.stride() * 100);
    // The third level keeps the second it was made from, and no more.
    const Raster &third = layers.PhotoLevel(3);
    const Raster &second = layers.PhotoLevel(2);
    EXPECT_EQ(layers.PyramidBytes(),
              oneLevel + second.stride() * std::size_t(second.height()) + third.stride() * std::size_t(third.height()));
    // Making deeper levels leaves the first where it was.
    EXPECT_EQ(&layers.PhotoLevel(1), &first);
    layers.SetPhoto(NoisyPicture(30, 20), 50);
    EXPECT_EQ(layers.PyramidBytes(), 0u);
    EXPECT_EQ(layers.PhotoLevel(1).width(), 15);
}

TEST(PhotoPyramid, GoesNoDeeperThanTheSmallestZoomNeeds)
{
    LayerStack layers(50);
    EXPECT_EQ(layers.PhotoLevel(PhotoPyramid::kDeepestLevel).width(), 12);
    EXPECT_THROW(layers.PhotoLevel(PhotoPyramid::kDeepestLevel + 1), std::out_of_range);
}

TEST(PhotoPyramid, FollowsTheInversionAndTwiceRestoresEveryByte)
{
    LayerStack layers(50);
    layers.SetPhoto(NoisyPicture(90, 70), 50);
    const Raster before = layers.PhotoLevel(2);
    layers.InvertPhoto();
    ExpectInverted(layers.PhotoLevel(2), before);
    layers.InvertPhoto();
    ExpectSamePixels(layers.PhotoLevel(2), before);
}

} // namespace
