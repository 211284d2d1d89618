// The marker text file of a stack: z, and t where the picture has several
// time points, after each marker's x and y; a flat picture's file as it
// always was.
#include "markers/marker_store.h"
#include "markers/marker_text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct ExportCase {
    const char *name;
    std::int32_t zPlanes;
    std::int32_t tPlanes;
    std::vector<MarkerPlace> markers;
    std::string text;
};

void PrintTo(const ExportCase &c, std::ostream *out) { *out << c.name; }

class PlaneColumnsWritten : public ::testing::TestWithParam<ExportCase> {};

TEST_P(PlaneColumnsWritten, FollowThePicturesPlanes)
{
    const auto &c = GetParam();
    MarkerStore store;
    store.SetBounds(640, 480);
    store.SetPlanes(c.zPlanes, c.tPlanes);
    for (const MarkerPlace &m : c.markers)
        store.AddMarker(m.markerClass, m.x, m.y, m.plane);
    EXPECT_EQ(MarkerFileText("/data/stack.tif", store), c.text);
}

const ExportCase kExports[] = {
    {"Flat",
     1,
     1,
     {{MarkerClass::R, 120, 45}, {MarkerClass::G, 300, 210}, {MarkerClass::R, 64, 7}, {MarkerClass::K, 0, 384}},
     "; /data/stack.tif\r\n; Total markers: 4\r\n; R markers: 2\r\n; G markers: 1\r\n; B markers: 0\r\n"
     "; K markers: 1\r\n; Color   X   Y\r\nR 120 45\r\nG 300 210\r\nR 64 7\r\nK 0 384\r\n"},
    {"Stack",
     5,
     1,
     {{MarkerClass::R, 120, 45, {2, 0}}, {MarkerClass::G, 300, 210, {0, 0}}, {MarkerClass::R, 64, 7, {4, 0}}},
     "; /data/stack.tif\r\n; Total markers: 3\r\n; R markers: 2\r\n; G markers: 1\r\n; B markers: 0\r\n"
     "; K markers: 0\r\n; Color   X   Y   Z\r\nR 120 45 3\r\nG 300 210 1\r\nR 64 7 5\r\n"},
    // A stack whose markers all lie on its first plane is a stack's count.
    {"StackCountedOnItsFirstPlane",
     5,
     1,
     {{MarkerClass::B, 1, 2}},
     "; /data/stack.tif\r\n; Total markers: 1\r\n; R markers: 0\r\n; G markers: 0\r\n; B markers: 1\r\n"
     "; K markers: 0\r\n; Color   X   Y   Z\r\nB 1 2 1\r\n"},
    {"TimePoints",
     1,
     4,
     {{MarkerClass::K, 0, 0, {0, 3}}, {MarkerClass::K, 1, 1, {0, 0}}},
     "; /data/stack.tif\r\n; Total markers: 2\r\n; R markers: 0\r\n; G markers: 0\r\n; B markers: 0\r\n"
     "; K markers: 2\r\n; Color   X   Y   Z   T\r\nK 0 0 1 4\r\nK 1 1 1 1\r\n"},
    {"StackOfTimePoints",
     3,
     2,
     {{MarkerClass::G, 7, 8, {2, 1}}},
     "; /data/stack.tif\r\n; Total markers: 1\r\n; R markers: 0\r\n; G markers: 1\r\n; B markers: 0\r\n"
     "; K markers: 0\r\n; Color   X   Y   Z   T\r\nG 7 8 3 2\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Pictures, PlaneColumnsWritten, ::testing::ValuesIn(kExports),
                         [](const auto &info) { return std::string(info.param.name); });

class PlaneColumnsRead : public ::testing::Test {
protected:
    std::string Written(std::int32_t zPlanes, std::int32_t tPlanes)
    {
        MarkerStore store;
        store.SetBounds(640, 480);
        store.SetPlanes(zPlanes, tPlanes);
        store.AddMarker(MarkerClass::R, 10, 20, {3, 1});
        store.AddMarker(MarkerClass::G, 30, 40, {0, 2});
        store.AddMarker(MarkerClass::B, 50, 60, {1, 0});
        return folder.Write("stack.txt", MarkerFileText("stack.tif", store));
    }

    ScratchFolder folder;
};

// Read back into the stack's store, every marker is where it was, and
// nothing the file does not keep is there.
TEST_F(PlaneColumnsRead, PutEveryMarkerBackOnItsPlane)
{
    const std::string file = Written(5, 3);
    MarkerStore store;
    store.SetBounds(640, 480);
    store.SetPlanes(5, 3);
    EXPECT_TRUE(ImportMarkers(file, store));
    ASSERT_EQ(store.MarkerCount(), 3);
    EXPECT_EQ(PlaceOf(store.At(0)), (MarkerPlace{MarkerClass::R, 10, 20, {3, 1}}));
    EXPECT_EQ(PlaceOf(store.At(1)), (MarkerPlace{MarkerClass::G, 30, 40, {0, 2}}));
    EXPECT_EQ(PlaceOf(store.At(2)), (MarkerPlace{MarkerClass::B, 50, 60, {1, 0}}));
}

// A flat picture takes a stack's count on its one plane, every marker at
// its centre, as a reader that knows nothing of planes does; the store
// then holds less than the file, and is no exported count.
TEST_F(PlaneColumnsRead, OntoAFlatPictureGoOnItsOnePlane)
{
    const std::string file = Written(5, 3);
    MarkerStore store;
    store.SetBounds(640, 480);
    EXPECT_FALSE(ImportMarkers(file, store));
    ASSERT_EQ(store.MarkerCount(), 3);
    EXPECT_EQ(PlaceOf(store.At(0)), (MarkerPlace{MarkerClass::R, 10, 20}));
    EXPECT_EQ(PlaceOf(store.At(1)), (MarkerPlace{MarkerClass::G, 30, 40}));
    EXPECT_EQ(PlaceOf(store.At(2)), (MarkerPlace{MarkerClass::B, 50, 60}));
}

// A stack of fewer planes takes each marker to its nearest plane.
TEST_F(PlaneColumnsRead, OntoAShallowerStackAreClampedToItsPlanes)
{
    const std::string file = Written(5, 3);
    MarkerStore store;
    store.SetBounds(640, 480);
    store.SetPlanes(2, 2);
    EXPECT_FALSE(ImportMarkers(file, store));
    EXPECT_EQ(store.At(0).plane, (MarkerPlane{1, 1}));
    EXPECT_EQ(store.At(1).plane, (MarkerPlane{0, 1}));
    EXPECT_EQ(store.At(2).plane, (MarkerPlane{1, 0}));
}

// The lines as any reader of marker text files takes them.
TEST_F(PlaneColumnsRead, GiveTheLinesTheirPlanes)
{
    const std::vector<MarkerLine> lines = ReadMarkerLines(Written(5, 3));
    EXPECT_EQ(lines, (std::vector<MarkerLine>{{MarkerClass::R, 10, 20, {3, 1}},
                                              {MarkerClass::G, 30, 40, {0, 2}},
                                              {MarkerClass::B, 50, 60, {1, 0}}}));
}

TEST(PlaneColumnsOfLines, AreThoseTheirPlanesNeed)
{
    EXPECT_EQ(PlaneColumnsOf(std::vector<MarkerLine>{{MarkerClass::R, 1, 1}}), PlaneColumns::None);
    EXPECT_EQ(PlaneColumnsOf(std::vector<MarkerLine>{{MarkerClass::R, 1, 1}, {MarkerClass::R, 1, 1, {2, 0}}}),
              PlaneColumns::Z);
    EXPECT_EQ(PlaneColumnsOf(std::vector<MarkerLine>{{MarkerClass::R, 1, 1, {0, 1}}}), PlaneColumns::ZAndT);
    EXPECT_EQ(PlaneColumnsFor({1, 1}), PlaneColumns::None);
    EXPECT_EQ(PlaneColumnsFor({4, 1}), PlaneColumns::Z);
    EXPECT_EQ(PlaneColumnsFor({1, 2}), PlaneColumns::ZAndT);
    // Converted counts take at least the columns asked for.
    const std::string converted = MarkerFileText("", {{MarkerClass::R, 1, 2}}, PlaneColumns::Z);
    EXPECT_TRUE(converted.ends_with("; Color   X   Y   Z\r\nR 1 2 1\r\n")) << converted;
}

} // namespace
