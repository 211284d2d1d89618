// A TIFF stack shown by the session: its planes, channels and display ranges
// stepped through with the markers kept, and what the read-outs say of the
// samples and the pixel size; every other picture as before.
#include "picture_files/picture.h"
#include "microscope_files/picture_file_reader.h"
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "session/counting_session.h"
#include "core/session_support.h"
#include "microscope_pictures.h"
#include "raster_compare.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tallyra {
namespace {

using namespace tallyra::testing;

using testing::MessageOf;
using testing::MicroscopePictures;
using testing::Notices;
using testing::ScratchFolder;
using testing::ScriptedPrompts;
using testing::Slurp;

// Fixture for the tests below: one counting session on a scratch folder, with its questions
// answered from a script and its notes collected. A test queues the answers a call will ask for,
// makes the call, then compares the pixels with a reference picture and the last note with an
// exact text. The parameterised fixtures derive from it and add a table of cases.
class SessionStack : public ::testing::Test {
protected:
    // The listener is registered from the body, when the members are built, and removed in the
    // destructor, before they go. Notices is declared after the session and so is destroyed first;
    // left registered, the session would hold a pointer to a dead object during its own
    // destruction.
    SessionStack() { session.AddListener(&notices); }
    ~SessionStack() override { session.RemoveListener(&notices); }

    // The answers must be queued before OpenImage, which asks for them while it runs. An error
    // from opening passes through to the caller, which the tests of refused files rely on.
    void Open(const std::string &path)
    {
        // Lets a test open a second picture over a count that was not exported; with no answer
        // queued the prompts would answer Cancel. Where the question is not asked, the answer
        // stays in the queue for a later one.
        prompts.answers.push_back(UnexportedAnswer::Discard);
        prompts.files.push_back(path);
        session.OpenImage();
    }
    void OpenPicture(const std::string &name) { Open(Pictures() / name); }
    // z and t count from zero, as in PlanePosition, while the notes count from one. The view is
    // "composite" or "c1", "c2" and so on.
    Raster Expected(const std::string &file, int z, int t, const std::string &view) const
    {
        return Pictures().Expected(MicroscopePictures::PlaneView(file, z, t, view));
    }
    // A reference to the picture the session shows now, which changes with the next step. A test
    // that needs the pixels from before a step copies them into a Raster of its own.
    const Raster &Photo() const { return session.layers().Photo(); }

    // The order of these members matters: the session is built from the folder and the prompts, so
    // both stand before it and outlive it.
    ScratchFolder folder;
    ScriptedPrompts prompts;
    CountingSession session{prompts, folder.path() / "state"};
    Notices notices;
};

// Every picture of one plane of one channel opens with the pixels it always
// had, says nothing of planes, and has no plane to step to.
class FlatPicture : public SessionStack, public ::testing::WithParamInterface<const char *> {};

// The reference comes from the reader itself, stretched and brought to 24 bits, and not from a
// stored picture, so that the session must show just what the reader gives. The three stepping
// calls must then answer with a note and leave the pixels as they were.
TEST_P(FlatPicture, OpensAsBeforeWithNothingToStep)
{
    const std::string path = Pictures() / GetParam();
    OpenPicture(GetParam());
    ExpectSamePixels(Photo(), ConvertTo24Bit(ReadPictureFile(path, DepthScaling::Stretch)));
    EXPECT_TRUE(notices.notes.empty()) << notices.LastNote();
    // A copy, not a reference: compared with Photo() itself, the check at the end would hold
    // whatever the steps had done.
    const Raster before = Photo();
    session.StepPlane(PlaneAxis::Z, 1);
    EXPECT_EQ(notices.LastNote(), "The picture has one plane in z");
    session.StepPlane(PlaneAxis::T, -1);
    EXPECT_EQ(notices.LastNote(), "The picture has one time point");
    session.NextChannels();
    EXPECT_EQ(notices.LastNote(), "The picture has one channel");
    ExpectSamePixels(Photo(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, FlatPicture,
                         ::testing::Values("grey8_strips.tif", "grey8_min_is_white.tif", "grey16_deflate.tif",
                                           "camera12_stretch.tif", "grey12.tif", "grey4_tiles.tif", "grey1_group4.tif",
                                           "rgb8_tiles_deflate.tif", "rgb16_planes_tiles_deflate.tif",
                                           "rgb8_jpeg_ycbcr.tif", "palette8.tif", "palette8_imagej_grey.tif",
                                           "float32.tif", "float16.tif", "camera12_stretch.stk", "grey8.png",
                                           "rgb16.png", "size_cm.tif"),
                         [](const auto &info) { return TestNameOf(info.param); });

// A TIFF that is no picture shown, or claims more than it holds, is refused
// with the message it always had, and the picture shown stays.
class RefusedTiff : public SessionStack, public ::testing::WithParamInterface<const char *> {};

// A stack of three channels is opened first, so that there is something to lose. The expected
// message is taken from the reader called directly, and opening the same file through the session
// must give the same words.
TEST_P(RefusedTiff, SaysWhatOpeningItAlwaysSaid)
{
    OpenPicture("imagej_luts.tif");
    const std::string path = Pictures() / GetParam();
    const std::string expected = MessageOf([&] { ReadPictureFile(path, DepthScaling::Stretch); });
    // Stops here when the reader gives no message, since the comparison after it would then no
    // longer show that the file is refused.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(MessageOf([&] { Open(path); }), expected);
    EXPECT_EQ(session.ImageFileName(), Pictures() / "imagej_luts.tif");
    ExpectSamePixels(Photo(), Expected("imagej_luts.tif", 0, 0, "composite"));
    // Shows that the stack itself survived the refusal, and not just its pixels: from the
    // composite the next view is the first of its three channels.
    session.NextChannels();
    EXPECT_EQ(notices.LastNote(), "c 1 / 3");
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedTiff,
                         ::testing::Values("cmyk.tif", "signed16.tif", "signed32_two_samples.tif", "float64.tif",
                                           "grey32.tif", "five_samples.tif", "jpeg2000.tif",
                                           "claims_400_megapixels.tif", "claims_a_vast_tile.tif"),
                         [](const auto &info) { return TestNameOf(info.param); });

// A key of the stack and what it leaves shown.
struct StackKey {
    // Which call the key makes: StepPlane along z or along t, or NextChannels.
    enum class Kind { Z, T, Channels } kind;
    // Planes to move, negative for back. NextChannels takes no step, so the entries of
    // Kind::Channels carry 0.
    int step;
    // The plane and view then shown, as NAME.Z.T.VIEW names them.
    int z;
    // Counts from zero like z, so an entry with z 1 and t 0 belongs to a note that says "z 2" and
    // "t 1".
    int t;
    const char *view;
    // The whole of the last note, not a part of it. It also serves as the trace text, so a failure
    // names the key of the walk it came from.
    const char *note;
};

// The keys are pressed in order on one session, so an entry's expected plane and view build on the
// entries before it. Adding or removing a key in the middle changes what the later ones must
// expect.
struct StackWalk {
    const char *name;
    const char *file;
    const char *opened;
    std::vector<StackKey> keys;
};

// GoogleTest finds this overload beside the type and prints a failing case by its name; otherwise
// it would print the bytes of the struct, pointers included.
void PrintTo(const StackWalk &c, std::ostream *out) { *out << c.name; }

class StackKeys : public SessionStack, public ::testing::WithParamInterface<StackWalk> {};

// Opening must show plane 0, 0 as a composite. After each key the note, the position and the
// pixels are checked together, so a step that reports one plane and shows another fails.
TEST_P(StackKeys, ShowThePlaneAndSayWhereTheViewIs)
{
    const StackWalk &walk = GetParam();
    OpenPicture(walk.file);
    EXPECT_EQ(notices.LastNote(), walk.opened);
    ExpectSamePixels(Photo(), Expected(walk.file, 0, 0, "composite"));
    for (const StackKey &key : walk.keys) {
        SCOPED_TRACE(key.note);
        switch (key.kind) {
        case StackKey::Kind::Z:
            session.StepPlane(PlaneAxis::Z, key.step);
            break;
        case StackKey::Kind::T:
            session.StepPlane(PlaneAxis::T, key.step);
            break;
        case StackKey::Kind::Channels:
            session.NextChannels();
            break;
        }
        EXPECT_EQ(notices.LastNote(), key.note);
        // A step past an end, or along an axis with one plane, is expected to leave the position
        // alone: the entry then repeats the z and t of the one before it and just the note
        // differs.
        EXPECT_EQ(session.Plane(), (PlanePosition{key.z, key.t}));
        ExpectSamePixels(Photo(), Expected(walk.file, key.z, key.t, key.view));
    }
}

using Kind = StackKey::Kind;

// The notes name an axis where it has more than one plane, so a stack in z alone says "z 1 / 5"
// with no word of channels or time. The hyperstack walk also shows that the channel view holds
// while the plane moves: c1 chosen at t 2 is still c1 after the step to z 2, and c2 stays when t
// goes back to 1.
INSTANTIATE_TEST_SUITE_P(
    Stacks, StackKeys,
    ::testing::Values(
        StackWalk{"PlainPagesInZ",
                  "stack_first_plane_empty.tif",
                  "z 1 / 5",
                  {{Kind::Z, -1, 0, 0, "composite", "z 1 / 5 · the first plane in z"},
                   {Kind::Z, 1, 1, 0, "composite", "z 2 / 5"},
                   {Kind::Z, 1, 2, 0, "composite", "z 3 / 5"},
                   {Kind::T, 1, 2, 0, "composite", "The picture has one time point"},
                   {Kind::Channels, 0, 2, 0, "composite", "The picture has one channel"},
                   {Kind::Z, 1, 3, 0, "composite", "z 4 / 5"},
                   {Kind::Z, 1, 4, 0, "composite", "z 5 / 5"},
                   {Kind::Z, 1, 4, 0, "composite", "z 5 / 5 · the last plane in z"},
                   {Kind::Z, -1, 3, 0, "composite", "z 4 / 5"}}},
        StackWalk{"HyperstackOfChannelsAndFrames",
                  "imagej_hyperstack.tif",
                  "z 1 / 3 · composite of 2 channels · t 1 / 2",
                  {{Kind::T, 1, 0, 1, "composite", "z 1 / 3 · composite of 2 channels · t 2 / 2"},
                   {Kind::T, 1, 0, 1, "composite", "z 1 / 3 · composite of 2 channels · t 2 / 2 · the last time point"},
                   {Kind::Channels, 0, 0, 1, "c1", "z 1 / 3 · c 1 / 2 · t 2 / 2"},
                   {Kind::Z, 1, 1, 1, "c1", "z 2 / 3 · c 1 / 2 · t 2 / 2"},
                   {Kind::Channels, 0, 1, 1, "c2", "z 2 / 3 · c 2 / 2 · t 2 / 2"},
                   {Kind::T, -1, 1, 0, "c2", "z 2 / 3 · c 2 / 2 · t 1 / 2"},
                   {Kind::Channels, 0, 1, 0, "composite", "z 2 / 3 · composite of 2 channels · t 1 / 2"}}},
        StackWalk{"ChannelsOfOnePlane",
                  "imagej_luts.tif",
                  "composite of 3 channels",
                  {{Kind::Z, 1, 0, 0, "composite", "The picture has one plane in z"},
                   {Kind::Channels, 0, 0, 0, "c1", "c 1 / 3"},
                   {Kind::Channels, 0, 0, 0, "c2", "c 2 / 3"},
                   {Kind::Channels, 0, 0, 0, "c3", "c 3 / 3"},
                   {Kind::Channels, 0, 0, 0, "composite", "composite of 3 channels"}}},
        StackWalk{"OmeZFastest",
                  "ome_xyzct.ome.tif",
                  "z 1 / 3 · composite of 2 channels",
                  {{Kind::Z, 1, 1, 0, "composite", "z 2 / 3 · composite of 2 channels"},
                   {Kind::Channels, 0, 1, 0, "c1", "z 2 / 3 · c 1 / 2"},
                   {Kind::Z, 1, 2, 0, "c1", "z 3 / 3 · c 1 / 2"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Sets up what a plane change could disturb (two markers, the grid, a mask with one black pixel,
// an inverted photo), steps once and checks that it is still there.
TEST_F(SessionStack, PlaneMovesKeepTheCountTheOverlaysAndThePlanesMemory)
{
    OpenPicture("stack_first_plane_empty.tif");
    session.store().AddMarker(MarkerClass::R, 3, 4);
    session.store().AddMarker(MarkerClass::G, 5, 6);
    session.SetGridShown(true);
    Raster mask(Photo().width(), Photo().height(), kWhite);
    mask.SetPixel(1, 1, kBlack);
    session.layers().DrawMask(mask);
    session.InvertPhoto();
    // Held as a bare pointer to compare addresses after the step; it is not read through.
    const std::uint8_t *pixels = Photo().Row(0);
    const std::size_t arrivals = notices.arrivals.size();

    session.StepPlane(PlaneAxis::Z, 1);
    // The plane is decoded into the pixels of the one before.
    EXPECT_EQ(Photo().Row(0), pixels);
    // The inversion belongs to the view, not to the plane it was switched on for, so the new plane
    // must arrive inverted too.
    ExpectInverted(Photo(), Expected("stack_first_plane_empty.tif", 1, 0, "composite"));
    EXPECT_EQ(session.store().MarkerCount(), 2U);
    EXPECT_TRUE(session.history().IsDirty());
    EXPECT_TRUE(session.layers().GridShown());
    ASSERT_NE(session.layers().StaticLayer(), nullptr);
    EXPECT_EQ(session.layers().StaticLayer()->Pixel(1, 1), kBlack);
    // A step is not the opening of a picture: the listener must not get another PictureOpened.
    EXPECT_EQ(notices.arrivals.size(), arrivals);
    // Undo must take back the second marker, 2 to 1, which shows that the plane step did not enter
    // the history as something to undo first.
    session.Undo();
    EXPECT_EQ(session.store().MarkerCount(), 1U);

    // Inverted back, the planes after show as they are.
    session.InvertPhoto();
    session.StepPlane(PlaneAxis::Z, 1);
    ExpectSamePixels(Photo(), Expected("stack_first_plane_empty.tif", 2, 0, "composite"));
}

// A stack's planes are the count's: a marker lies on the plane shown, the
// keys say how many lie there, and a second count from ImageJ, whose
// MarkerZ numbers the images over every channel, falls on its planes.
TEST_F(SessionStack, TheCountLiesOnThePlanesTheKeysShow)
{
    OpenPicture("imagej_hyperstack.tif");
    // Slices and frames, 3 and 2. The two channels are not part of it: a marker belongs to a
    // plane, whichever channels are shown.
    EXPECT_EQ(session.store().Planes(), (MarkerPlane{3, 2}));
    session.StepPlane(PlaneAxis::Z, 1);
    EXPECT_EQ(session.PlaneShown(), (MarkerPlane{1, 0}));
    // The plane is passed along with the place, so the marker lies at z 2, t 1. After the step to
    // t 2 the note must find 0 of 1 there, and back at {1, 0} it must find 1 of 1.
    session.store().AddMarker(MarkerClass::R, 3, 4, session.PlaneShown());
    session.StepPlane(PlaneAxis::T, 1);
    EXPECT_EQ(notices.LastNote(), "z 2 / 3 · composite of 2 channels · t 2 / 2 · 0 of 1 marker on this plane");
    session.ShowPlane({1, 0});
    EXPECT_EQ(session.Plane(), (PlanePosition{1, 0}));
    EXPECT_EQ(notices.LastNote(), "z 2 / 3 · composite of 2 channels · t 1 / 2 · 1 of 1 marker on this plane");

    // Image 10 of 2 channels x 3 slices x 2 frames: slice 2 of frame 2.
    folder.Write("second.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CellCounter_Marker_File>\n"
                               "<Marker_Data>\n<Marker_Type><Type>1</Type>\n<Marker><MarkerX>3</MarkerX>"
                               "<MarkerY>4</MarkerY><MarkerZ>10</MarkerZ></Marker>\n</Marker_Type>\n"
                               "</Marker_Data>\n</CellCounter_Marker_File>\n");
    // The file is queued by hand, because it is ToggleSecondCount that asks for it here and not
    // OpenImage.
    prompts.files.push_back(folder / "second.xml");
    session.ToggleSecondCount();
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement 1 of 1: only in this count");
    // Both markers lie at 3,4 but on different planes, so neither finds a partner. Counted from
    // zero the second one is image 9: 9 / 2 = 4 leaves out the channel, 4 % 3 = 1 is the slice and
    // 4 / 3 = 1 the frame, hence plane {1, 1}. On either plane the walk says "1 of 1", as it goes
    // over the disagreements of the plane shown.
    session.ShowPlane({1, 1});
    session.StepDisagreement(1);
    EXPECT_EQ(notices.LastNote(), "Disagreement 1 of 1: only in the second count");
}

// Proposals are of the cells of one plane: another plane ends a run, and
// drops the rings made.
TEST_F(SessionStack, AnotherPlaneCancelsTheProposalsOfThePlaneLeft)
{
    OpenPicture("stack_first_plane_empty.tif");
    // Markers that fit the small picture, so that their centres lie on it.
    session.store().ResizeAll(1);
    for (int i = 0; i < 5; ++i)
        session.store().AddMarker(MarkerClass::R, 1 + 2 * i, 5);
    session.Propose(MarkerClass::R);
    // Without a run under way the checks after the step would hold for the wrong reason, so the
    // test stops here if none began.
    ASSERT_TRUE(session.ProposalProgress().has_value());
    session.StepPlane(PlaneAxis::Z, 1);
    EXPECT_EQ(session.ProposalProgress(), std::nullopt);
    // Taking proposals after the cancelled run must add nothing: the count stays at the five
    // markers placed by hand.
    session.TakeProposals();
    EXPECT_EQ(session.ShownProposals(), nullptr);
    EXPECT_EQ(session.store().MarkerCount(), 5);
    // The markers of the plane left teach nothing of this one's cells.
    session.Propose(MarkerClass::R);
    EXPECT_EQ(session.ProposalProgress(), std::nullopt);
}

// Two steps reach the last plane the file can give, z 3, and the third goes to one it cannot.
TEST_F(SessionStack, APlaneThatCannotBeShownIsBlackAndTheNextStepGoesOn)
{
    const std::string path = Pictures() / "ome_last_plane_missing.ome.tif";
    Open(path);
    session.store().AddMarker(MarkerClass::R, 3, 4);
    session.StepPlane(PlaneAxis::Z, 1);
    session.StepPlane(PlaneAxis::Z, 1);
    ExpectSamePixels(Photo(), Expected("ome_last_plane_missing.ome.tif", 2, 0, "composite"));
    // The step throws, yet the session has already moved: the position becomes {3, 0} and the
    // picture is black in the size of the stack, 9 x 8. The message counts from one, so index 3 is
    // "z 4".
    EXPECT_EQ(MessageOf([&] { session.StepPlane(PlaneAxis::Z, 1); }), path + ": z 4, c 1, t 1: on no page of the file");
    ExpectSamePixels(Photo(), Raster(9, 8, kBlack));
    EXPECT_EQ(session.Plane(), (PlanePosition{3, 0}));
    EXPECT_EQ(session.store().MarkerCount(), 1U);
    // Goes back from z 4, not from z 3. Had the failed step left the position behind, this would
    // land on index 1 and the pixels would differ.
    session.StepPlane(PlaneAxis::Z, -1);
    ExpectSamePixels(Photo(), Expected("ome_last_plane_missing.ome.tif", 2, 0, "composite"));
}

TEST_F(SessionStack, AStackOfTheSeriesSaysWhereTheViewIsBesideItsPlace)
{
    // A folder of its own, beside the session's state in the scratch folder, so that the series
    // holds just the two pictures written here.
    const std::filesystem::path series = folder.path() / "series";
    std::filesystem::create_directories(series);
    std::filesystem::copy_file(Pictures() / "stack_first_plane_empty.tif", series / "a.tif");
    WriteBmpFile(RasterRows(Raster(5, 4, kWhite)), (series / "b.bmp").string());
    session.OpenSeries({series.string()});
    EXPECT_EQ(notices.LastNote(), "1 / 2 · a.tif · not counted yet · z 1 / 5");
    // Moves off the first plane before leaving the stack, so that finding plane 0 on return shows
    // that the plane is not remembered.
    session.StepPlane(PlaneAxis::Z, 1);
    session.MoveInSeries(1);
    EXPECT_EQ(notices.LastNote(), "2 / 2 · b.bmp · not counted yet");
    // A BMP has no stack, so Stack() is null and must be tested before use when any picture may be
    // open.
    EXPECT_EQ(session.Stack(), nullptr);
    session.MoveInSeries(-1);
    // Back at the stack, on its first plane.
    EXPECT_EQ(session.Plane(), (PlanePosition{0, 0}));
    ExpectSamePixels(Photo(), Expected("stack_first_plane_empty.tif", 0, 0, "composite"));
}

// Narrowing and widening change what is shown and say the range; the
// automatic range comes back exactly; a range set holds from plane to plane.
TEST_F(SessionStack, DisplayRangeKeysChangeThePixelsAndAutomaticRestoresThem)
{
    OpenPicture("grey8_strips.tif");
    const Raster automatic = Photo();
    // Narrowing takes a tenth of the width off either end: 0–255 becomes 25.5–229.5, and from that
    // width of 204 another 20.4 gives 45.9–209.1. Widening must undo it exactly, adding an eighth
    // of the narrower width: 163.2 / 8 = 20.4.
    session.NarrowDisplayRange();
    EXPECT_EQ(notices.LastNote(), "display range 25.5–229.5");
    // Each 8-bit sample, shown as stored before, through 25.5 to 229.5.
    const Raster narrowed = Photo();
    for (int y = 0; y < automatic.height(); ++y)
        for (int x = 0; x < automatic.width(); ++x) {
            const double stored = automatic.Pixel(x, y).r;
            // Clips to the ends, then stretches the 204 between them over 255 and rounds to
            // nearest. A stored 100 becomes 74.5 * 255 / 204 = 93.125, shown as 93.
            const int shown = stored <= 25.5 ? 0 : stored >= 229.5 ? 255 : int((stored - 25.5) * 255 / 204 + 0.5);
            ASSERT_EQ(narrowed.Pixel(x, y), (Rgb{std::uint8_t(shown), std::uint8_t(shown), std::uint8_t(shown)}))
                << x << "," << y;
        }
    session.NarrowDisplayRange();
    EXPECT_EQ(notices.LastNote(), "display range 45.9–209.1");
    session.WidenDisplayRange();
    EXPECT_EQ(notices.LastNote(), "display range 25.5–229.5");
    ExpectSamePixels(Photo(), narrowed);
    session.AutomaticDisplayRange();
    EXPECT_EQ(notices.LastNote(), "display range 0–255 (automatic)");
    ExpectSamePixels(Photo(), automatic);
    // The automatic range cannot be widened: the note is the same and still says automatic.
    session.WidenDisplayRange();
    EXPECT_EQ(notices.LastNote(), "display range 0–255 (automatic)");
}

// A range is kept per channel. Narrowing with c1 alone must change c1 on the next plane too, leave
// c2 as it was, and be undone by the automatic range asked for in the composite.
TEST_F(SessionStack, ARangeSetHoldsFromPlaneToPlaneForTheChannelsShown)
{
    OpenPicture("imagej_hyperstack.tif");
    session.NextChannels();
    session.NarrowDisplayRange();
    EXPECT_TRUE(notices.LastNote().starts_with("display range c1 ")) << notices.LastNote();
    EXPECT_EQ(notices.LastNote().find("automatic"), std::string::npos) << notices.LastNote();
    session.StepPlane(PlaneAxis::Z, 1);
    // Compared below with the reference in its automatic range, which it must not equal. Looking
    // at the first row, three bytes a pixel, is enough to see a difference.
    const Raster c1 = Photo();
    EXPECT_NE(
        0, std::memcmp(c1.Row(0), Expected("imagej_hyperstack.tif", 1, 0, "c1").Row(0), std::size_t(c1.width()) * 3));
    // The second channel was not narrowed.
    session.NextChannels();
    ExpectSamePixels(Photo(), Expected("imagej_hyperstack.tif", 1, 0, "c2"));
    // From c2 on to the composite, where the automatic range applies to both channels and the note
    // names both.
    session.NextChannels();
    session.AutomaticDisplayRange();
    EXPECT_TRUE(notices.LastNote().starts_with("display range c1 ")) << notices.LastNote();
    EXPECT_NE(notices.LastNote().find(", c2 "), std::string::npos) << notices.LastNote();
    ExpectSamePixels(Photo(), Expected("imagej_hyperstack.tif", 1, 0, "composite"));
}

// Two pictures for which the range keys have nothing to change: one shown through a colour table,
// and a BMP. They get different notes, and the pixels stay.
TEST_F(SessionStack, PicturesWithoutADisplayRangeSaySo)
{
    OpenPicture("palette8.tif");
    const Raster palette = Photo();
    session.NarrowDisplayRange();
    EXPECT_EQ(notices.LastNote(), "The picture shows its colour table: no display range");
    ExpectSamePixels(Photo(), palette);
    const std::string bmp = folder / "p.bmp";
    WriteBmpFile(RasterRows(Raster(5, 4, Rgb{10, 20, 30})), bmp);
    Open(bmp);
    session.WidenDisplayRange();
    EXPECT_EQ(notices.LastNote(), "No display range: only a TIFF picture has one");
    EXPECT_EQ(Photo().Pixel(0, 0), (Rgb{10, 20, 30}));
}

std::string Formatted(double value, bool floats)
{
    char text[32];
    std::snprintf(text, sizeof text, floats ? "%.6g" : "%.0f", value);
    return text;
}

struct SampleCase {
    const char *file;
    // Whether the samples are floating point, which picks the format of the expected text.
    bool floats;
    // The µm of the position, where the file gives a pixel size.
    const char *microns;
};

void PrintTo(const SampleCase &c, std::ostream *out) { *out << c.file; }

class StoredSamples : public SessionStack, public ::testing::WithParamInterface<SampleCase> {};

// Every pixel of the first plane, each channel's sample as the file holds it.
TEST_P(StoredSamples, AreGivenBesideThePosition)
{
    const SampleCase &c = GetParam();
    OpenPicture(c.file);
    // The samples come from a file beside the picture, so the read-out is checked against stored
    // values and not against the pixels shown.
    const std::string raw = Slurp(Pictures() / (std::string(c.file) + ".raw"));
    const int width = session.layers().width();
    const int height = session.layers().height();
    const int channels = session.Stack()->shape().c;
    // The separator goes with the text, so a file without a pixel size expects no gap between
    // position and value.
    const std::string microns = *c.microns ? std::string(" · ") + c.microns : "";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::string values;
            for (int channel = 0; channel < channels; ++channel) {
                // The raw samples lie channel after channel, row by row. In a picture of 17 x 14,
                // channel 1 at 3,2 is (14 + 2) * 17 + 3 = 275. The cast comes first so that the
                // product is worked out in std::size_t.
                const std::size_t index = (std::size_t(channel) * height + y) * width + x;
                values += (channel ? ", " : "") + Formatted(RawSample(raw, index), c.floats);
            }
            // The full text, micrometres included, is checked at this one pixel, for which the
            // table gives them; elsewhere just the ending with the values is compared.
            if (x == 3 && y == 2)
                EXPECT_EQ(session.PositionReadout(x, y), "3,2" + microns + " · value " + values);
            else
                ASSERT_TRUE(session.PositionReadout(x, y).ends_with(" · value " + values)) << x << "," << y;
        }
    // Off the picture there is no sample.
    EXPECT_EQ(session.PositionReadout(width, 0).find("value"), std::string::npos);
}

// The micrometres are those of pixel 3,2: at 0.25 by 0.3 µm a pixel the hyperstack gives 0.75,0.6.
INSTANTIATE_TEST_SUITE_P(Files, StoredSamples,
                         ::testing::Values(SampleCase{"grey12.tif", false, ""}, SampleCase{"camera12.tif", false, ""},
                                           SampleCase{"stack_first_plane_empty.tif", false, ""},
                                           SampleCase{"float32.tif", true, ""},
                                           SampleCase{"imagej_floats.tif", true, ""},
                                           SampleCase{"imagej_hyperstack.tif", false, "0.75,0.6 µm"},
                                           SampleCase{"ome_xyzct.ome.tif", false, "1.95,1.30 µm"}),
                         [](const auto &info) { return TestNameOf(info.param.file); });

// One channel alone must give one value, not a list, and it must come from the frame shown.
TEST_F(SessionStack, AChannelAloneGivesItsSampleOnTheOtherPlanes)
{
    OpenPicture("imagej_hyperstack.tif");
    const std::string raw = Slurp(Pictures() / "imagej_hyperstack.tif.raw");
    session.StepPlane(PlaneAxis::T, 1);
    session.NextChannels();
    session.NextChannels();
    // t 2, z 1, c 2 of 3 planes of 2 channels of 17 x 14.
    const std::size_t index = ((std::size_t(1) * 3 * 2 + 1) * 14 + 5) * 17 + 6;
    EXPECT_EQ(session.PositionReadout(6, 5), "6,5 · 1.50,1.5 µm · value " + Formatted(RawSample(raw, index), false));
}

struct PositionCase {
    const char *file; // empty: a BMP
    const char *position;
    const char *frame;
};

void PrintTo(const PositionCase &c, std::ostream *out) { *out << c.file; }

class PositionAndFrame : public SessionStack, public ::testing::WithParamInterface<PositionCase> {};

// Micrometres only where the file states its pixel size in a length; the
// samples only where they are not what the picture shows.
TEST_P(PositionAndFrame, SayMicronsWhereThePixelSizeIsKnown)
{
    const PositionCase &c = GetParam();
    // An empty name stands for the BMP, written on the spot.
    if (*c.file) {
        OpenPicture(c.file);
    } else {
        const std::string bmp = folder / "p.bmp";
        WriteBmpFile(RasterRows(Raster(6, 4, kWhite)), bmp);
        Open(bmp);
    }
    EXPECT_EQ(session.PositionReadout(3, 2), c.position);
    session.ToggleCountingFrame();
    EXPECT_EQ(notices.LastNote(), c.frame);
}

// The position and the frame use the same pixel size: at 0.5 by 0.4 µm, 3,2 is 1.5,0.8 and 25
// pixels are 12.5 by 10.0. The BMP is 6 x 4 pixels and expects the same frame, so its size in
// pixels does not follow the picture's.
INSTANTIATE_TEST_SUITE_P(Files, PositionAndFrame,
                         ::testing::Values(PositionCase{"size_cm.tif", "3,2 · 1.5,0.8 µm",
                                                        "frame 25 × 25 px (12.5 × 10.0 µm), 25 % of the field"},
                                           PositionCase{"size_imagej_micron.tif", "3,2 · 1.5,1.0 µm",
                                                        "frame 25 × 25 px (12.5 × 12.5 µm), 25 % of the field"},
                                           PositionCase{"size_imagej_nm.tif", "3,2 · 0.3,0.2 µm",
                                                        "frame 25 × 25 px (2.5 × 2.5 µm), 25 % of the field"},
                                           PositionCase{"size_inch.tif", "3,2", "frame 25 × 25 px, 25 % of the field"},
                                           PositionCase{"size_none.tif", "3,2", "frame 25 × 25 px, 25 % of the field"},
                                           PositionCase{"size_png_phys.png", "3,2",
                                                        "frame 25 × 25 px, 25 % of the field"},
                                           PositionCase{"", "3,2", "frame 25 × 25 px, 25 % of the field"}),
                         [](const auto &info) { return TestNameOf(*info.param.file ? info.param.file : "bmp"); });

// A place left of the picture is not clamped: -4 * 0.5 µm reads -2.0, and 2 * 0.4 µm reads 0.8 as
// usual.
TEST_F(SessionStack, PositionOffThePictureKeepsItsSign)
{
    OpenPicture("size_cm.tif");
    EXPECT_EQ(session.PositionReadout(-4, 2), "-4,2 · -2.0,0.8 µm");
}

} // namespace
} // namespace tallyra
