/*
 * Checks that a store filled to its limit can still be exported, read back, saved and shown. The
 * fixture FullStore builds one crowded scene, and each row of a table hands that scene to a
 * function that answers with an empty string or with the fault it found. A second fixture comes at
 * the limit from the other side: it writes a marker file with more markers than fit and looks at
 * what the import keeps and reports.
 */
#include "base/error.h"
#include "picture_files/bmp_reader.h"
#include "picture_files/jpeg_reader.h"
#include "markers/marker_text_file.h"
#include "export/save_commands.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// The store holds at most 65,535 markers; at that limit every way out of the
// program must still work.

constexpr int kLimit = int(MarkerStore::kCapacity);
// The newest marker, alone at this centre, so that it shows on top.
constexpr int kNewestX = 700;
constexpr int kNewestY = 380;

// A check returns its finding instead of asserting, so one test body serves each action and the
// text shows up in the failure.
struct LimitCase {
    const char *name;
    // Runs the action on the full scene, saving into `folder`; returns what
    // it found wrong, or nothing.
    std::string (*check)(const Scene &scene, const MarkerStore &store, const ScratchFolder &folder);
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.name; }

class FullStore : public ::testing::TestWithParam<LimitCase> {
protected:
    FullStore() : layers(50)
    {
        // The bounds come before the markers, because the store clamps centres to them.
        store.SetBounds(layers.width(), layers.height());
        // Leaves one place free for the newest marker. The remainders keep x within 0 to 689 and y
        // within 0 to 369, so no centre in this loop falls on 700, 380; the largest product,
        // 65,533 * 13, fits an int with ease.
        for (int i = 0; i < kLimit - 1; ++i)
            store.AddMarker(kMarkerClasses[std::size_t(i % 4)], i * 7 % 690, i * 13 % 370);
        store.AddMarker(MarkerClass::G, kNewestX, kNewestY);
    }

    LayerStack layers;
    MarkerStore store;
    MarkerFigureCache figures;
    // Built from the three members above it, so it has to stay declared after them: members are
    // initialised in order of declaration.
    Scene scene{layers, store, figures};
    ScratchFolder folder;
};

TEST_P(FullStore, StillWorks)
{
    // The checks below mean little on a store that is not full, so the test stops here if an add
    // was refused.
    ASSERT_EQ(store.MarkerCount(), kLimit);
    EXPECT_EQ(GetParam().check(scene, store, folder), "");
}

// Counts line feeds, so a last line without one would not count. On a mismatch it returns the
// number found, such as "65541 lines".
std::string CountLines(const std::string &text, std::size_t expected)
{
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines == expected ? "" : std::to_string(lines) + " lines";
}

std::string Exports(const Scene &, const MarkerStore &store, const ScratchFolder &folder)
{
    const std::string path = folder / "count.txt";
    ExportMarkers(path, "", store);
    const std::string text = Slurp(path);
    if (text.find("; Total markers: 65535\r\n") == std::string::npos)
        return "no total of 65535";
    // Seven lines besides the markers, one line for each marker: 65,542 together.
    return CountLines(text, 7 + kLimit);
}

std::string ImportsBack(const Scene &, const MarkerStore &store, const ScratchFolder &folder)
{
    const std::string path = folder / "count.txt";
    ExportMarkers(path, "", store);
    MarkerStore again;
    // Without the same bounds, centres could be clamped on the way in and differ from those
    // exported.
    again.SetBounds(store.BoundsWidth(), store.BoundsHeight());
    ImportMarkers(path, again);
    return again.Markers() == store.Markers() ? "" : "the markers read back differ";
}

Rgb Newest(const Raster &picture) { return picture.Pixel(kNewestX, kNewestY); }

std::string SavesBmp(const Scene &scene, const MarkerStore &, const ScratchFolder &folder)
{
    const std::string path = folder / "count.bmp";
    SaveImage(scene, path);
    const Raster saved = ConvertTo24Bit(ReadBmpFile(path));
    // The picture composed directly in memory, without a file, is the measure for the saved one.
    const Raster expected = [&] {
        const ComposedPicture composed(scene, Composition::Picture);
        Raster r(composed.width(), composed.height());
        composed.ReadRows(0, r.height(), r.Row(0), r.stride());
        return r;
    }();
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (saved.Pixel(x, y) != expected.Pixel(x, y))
                return "pixel " + std::to_string(x) + ", " + std::to_string(y) + " differs";
    // Comparing the two pictures would not notice a marker hidden in both, so the colour at the
    // newest centre is checked by itself.
    return Newest(saved) == ClassColor(MarkerClass::G) ? "" : "the newest marker is not on top";
}

std::string SavesJpeg(const Scene &scene, const MarkerStore &, const ScratchFolder &folder)
{
    const std::string path = folder / "count.jpg";
    SaveImage(scene, path);
    const Raster saved = ConvertTo24Bit(ReadJpegFile(path));
    // Checked before the pixel is read, so that 700, 380 is known to lie in the same picture.
    if (saved.width() != LayerStack::kStartWidth || saved.height() != LayerStack::kStartHeight)
        return "the picture has another size";
    const Rgb newest = Newest(saved);
    // JPEG loses detail, so the colour need only be near green, not equal to it.
    return newest.r < 64 && newest.g > 96 && newest.b < 64 ? "" : "the newest marker is not green";
}

std::string SavesMask(const Scene &scene, const MarkerStore &, const ScratchFolder &folder)
{
    const std::string path = folder / "mask.bmp";
    SaveMask(scene, path);
    const Raster saved = ConvertTo24Bit(ReadBmpFile(path));
    return Newest(saved) == ClassColor(MarkerClass::G) ? "" : "the newest marker is not on top";
}

std::string ComposesAView(const Scene &scene, const MarkerStore &, const ScratchFolder &)
{
    // A full-HD window scrolled so that the picture lies in its middle.
    constexpr int kViewWidth = 1920;
    constexpr int kViewHeight = 1080;
    constexpr int kLeft = -600;
    constexpr int kTop = -300;
    Raster view(kViewWidth, kViewHeight);
    ComposeView(scene, ViewScale(), IntRect{kLeft, kTop, kLeft + kViewWidth, kTop + kViewHeight}, kWhite, view.Row(0),
                view.stride());
    // Window position is picture position less the scroll offset: 700 + 600 = 1300 and 380 + 300 =
    // 680, inside 1920 x 1080.
    const bool shown = view.Pixel(kNewestX - kLeft, kNewestY - kTop) == ClassColor(MarkerClass::G);
    return shown ? "" : "the newest marker is missing";
}

const LimitCase kLimitCases[] = {
    {"ExportsEveryMarker", Exports},  {"ImportsBackIntoAnEmptyStore", ImportsBack},
    {"SavesTheImageAsBmp", SavesBmp}, {"SavesTheImageAsJpeg", SavesJpeg},
    {"SavesTheMask", SavesMask},      {"ComposesAFullHdView", ComposesAView},
};

// The names become the last part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Actions, FullStore, ::testing::ValuesIn(kLimitCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct OverfullCase {
    const char *name;
    const char *lastLine;
    const char *message;
};

void PrintTo(const OverfullCase &c, std::ostream *out) { *out << c.name; }

class OverfullMarkerFile : public ::testing::TestWithParam<OverfullCase> {};

TEST_P(OverfullMarkerFile, FillsTheStoreAndReadsToTheEnd)
{
    // With the last line the file holds 66,535 markers, 1000 more than fit.
    constexpr int kBeyond = 1000;
    const OverfullCase &c = GetParam();
    ScratchFolder folder;
    const std::string path = folder / "overfull.txt";
    {
        // Binary mode keeps "\r\n" as written on each platform, and the block closes the file
        // before the import opens it. The header claims 0 markers, yet the store must fill up: the
        // total there does not decide how much is read.
        std::ofstream out(path, std::ios::binary);
        out << "; \r\n; Total markers: 0\r\n";
        for (int i = 0; i < kLimit + kBeyond - 1; ++i)
            out << "BKRG"[i % 4] << ' ' << i % 600 << ' ' << i % 300 << "\r\n";
        out << c.lastLine << "\r\n";
    }
    MarkerStore store;
    store.SetBounds(600, 300);
    EXPECT_EQ(MessageOf([&] { ImportMarkers(path, store); }), c.message);
    ASSERT_EQ(store.MarkerCount(), kLimit);
    // The markers kept are the first ones in the file. The last of them is number 65,534, at 134,
    // 134, since both remainders come to 134.
    const Marker &last = store.At(kLimit - 1);
    EXPECT_EQ(last.CentreX(), (kLimit - 1) % 600);
    EXPECT_EQ(last.CentreY(), (kLimit - 1) % 300);
    EXPECT_EQ(store.ClassCount(MarkerClass::B) + store.ClassCount(MarkerClass::K) + store.ClassCount(MarkerClass::R)
                  + store.ClassCount(MarkerClass::G),
              kLimit);
}

// Both last lines lie beyond the limit. The error for the malformed one shows that reading goes on
// after the store is full, and the test expects the markers stored before it to stay.
const OverfullCase kOverfullCases[] = {
    {"MalformedLastLineIsStillRead", "R 1 x", "Invalid numeric input"},
    {"WellFormedLastLine", "R 1 1", ""},
};

INSTANTIATE_TEST_SUITE_P(Files, OverfullMarkerFile, ::testing::ValuesIn(kOverfullCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
