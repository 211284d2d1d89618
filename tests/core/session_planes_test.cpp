// The session of a stack: the plane shown, its count, the second count
// stepped through on it, and saved pictures of its markers.
#include "picture_files/bmp_reader.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "session/counting_session.h"
#include "core/session_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyra {
namespace {

using testing::Notices;
using testing::ScratchFolder;
using testing::ScriptedPrompts;

constexpr Rgb kPhoto{90, 120, 150};

// A stack of 3 slices, 200 x 200, with R on slice 1 and G on slice 2; the
// second count has G paired on slice 2 and an R there alone.
class SessionPlanes : public ::testing::Test {
protected:
    SessionPlanes()
    {
        WriteBmpFile(RasterRows(Raster(200, 200, kPhoto)), folder / "stack.bmp");
        // The file numbers slices from 1, so the final 2 is the plane {1, 0} of the code. Its R
        // lies one pixel from the session's R at 100, 100 but on another slice, so a match that
        // ignored planes would wrongly pair the two.
        folder.Write("second.txt", "; stack.bmp\r\nR 101 100 2\r\nG 150 120 2\r\n");
        session.AddListener(&notices);
        // The path is queued first because OpenImage gets its file from the prompts.
        prompts.files.push_back(folder / "stack.bmp");
        session.OpenImage();
        session.store().SetPlanes(3, 1);
        session.store().AddMarker(MarkerClass::R, 100, 100, {0, 0});
        session.store().AddMarker(MarkerClass::G, 150, 120, {1, 0});
    }
    // notices is declared after session and so destroyed before it; it must leave the listeners
    // while both still exist.
    ~SessionPlanes() override { session.RemoveListener(&notices); }

    ScratchFolder folder;
    ScriptedPrompts prompts;
    CountingSession session{prompts, folder.path() / "state"};
    Notices notices;
};

TEST_F(SessionPlanes, AMoveTellsThePlanesCountAndIsTakenToTheStack)
{
    session.ShowPlane({1, 0});
    EXPECT_EQ(session.PlaneShown(), (MarkerPlane{1, 0}));
    EXPECT_EQ(notices.LastNote(), "1 of 2 markers on this plane");
    // A plane outside the 3 by 1 stack is brought to the nearest end on each axis: 7 becomes 2 and
    // 3 becomes 0.
    session.ShowPlane({7, 3});
    EXPECT_EQ(session.PlaneShown(), (MarkerPlane{2, 0}));
    EXPECT_EQ(notices.LastNote(), "0 of 2 markers on this plane");
    session.ToggleBlindCounting();
    EXPECT_EQ(session.PlaneCountNote(), "");
}

TEST_F(SessionPlanes, TheSecondCountIsSteppedThroughOnThePlaneShown)
{
    prompts.files.push_back(folder / "second.txt");
    session.ToggleSecondCount();
    session.ShowPlane({1, 0});
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement 1 of 1: only in the second count");
    EXPECT_EQ(notices.places.back(), std::make_pair(101, 100));
    // Each plane has its own list, so the R of slice 1 is again 1 of 1, not 2 of 2.
    session.ShowPlane({0, 0});
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement 1 of 1: only in this count");
    EXPECT_EQ(notices.places.back(), std::make_pair(100, 100));
    // Neither count has a marker on slice 3, so a step finds nothing, backwards as well.
    session.ShowPlane({2, 0});
    session.StepDisagreement(-1);
    EXPECT_EQ(notices.LastNote(), "No disagreement");
}

TEST_F(SessionPlanes, TheSecondCountsSideIsTakenOnItsPlane)
{
    prompts.files.push_back(folder / "second.txt");
    session.ToggleSecondCount();
    session.ShowPlane({1, 0});
    session.StepDisagreement(1);
    // Nothing is under the pointer, so the key acts on the disagreement just stepped to, which the
    // view of the whole picture contains.
    session.AcceptKey({}, IntRect{0, 0, 200, 200});
    ASSERT_EQ(session.store().MarkerCount(), 3U);
    EXPECT_EQ(session.store().At(2).plane, (MarkerPlane{1, 0}));
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), "No disagreement");
    // The first plane's disagreement is open still.
    session.ShowPlane({0, 0});
    session.StepDisagreement(1);
    // The position is counted on the plane, the decided ones over the stack: 1 of 1 here, yet 1 of
    // 2 decided.
    EXPECT_EQ(notices.LastNote(), "Disagreement 1 of 1: only in this count · decided 1 of 2");
}

TEST_F(SessionPlanes, ASavedPictureShowsThePlanesMarkers)
{
    session.ShowPlane({1, 0});
    prompts.files.push_back(folder / "saved.bmp");
    session.SavePicture();
    const Raster saved = ConvertTo24Bit(ReadBmpFile(folder / "saved.bmp"));
    // The R at this place belongs to slice 1, so the photo's own colour must remain.
    EXPECT_EQ(saved.Pixel(100, 100), kPhoto);
    EXPECT_EQ(saved.Pixel(150, 120), ClassColor(MarkerClass::G));
}

} // namespace
} // namespace tallyra
