#pragma once

#include "base/raster.h"
#include "markers/marker_class.h"
#include "export/bmp_writer.h"
#include "export/jpeg_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>

extern char **environ;

namespace tallyra::testing {

struct PlacedMarker {
    MarkerClass markerClass;
    std::int32_t x;
    std::int32_t y;
};

// The markers of marks.txt; the last lies off the picture and is clamped.
inline const std::vector<PlacedMarker> kMarks{{MarkerClass::R, 10, 10}, {MarkerClass::G, 34, 12},
                                              {MarkerClass::B, 20, 26}, {MarkerClass::K, 40, 30},
                                              {MarkerClass::R, 47, 35}, {MarkerClass::G, 100, -5}};
inline const std::vector<PlacedMarker> kOneMark{{MarkerClass::R, 20, 18}};

inline constexpr int kPhotoWidth = 48;
inline constexpr int kPhotoHeight = 36;
inline constexpr Rgb kStaticColor{200, 0, 200};

// No pixel is black, white or grey, so every grid dot and marker shows.
inline Raster Photo()
{
    Raster photo(kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x)
            photo.SetPixel(x, y, {std::uint8_t(40 + 3 * x), std::uint8_t(60 + 4 * y), 100});
    return photo;
}

inline Rgb PhotoAt(int x, int y) { return Photo().Pixel(x, y); }

// White with a block of static markers at columns 4 to 7, rows 24 to 27.
inline Raster StaticMask()
{
    Raster mask(kPhotoWidth, kPhotoHeight, kWhite);
    mask.FillRect(4, 24, 8, 28, kStaticColor);
    return mask;
}

// Marker file text with a header whose counts are wrong on purpose: they
// must never be read.
inline std::string MarkerFile(const std::string &image, const std::vector<PlacedMarker> &markers)
{
    std::string text = "; " + image
                       + "\r\n; Total markers: 1\r\n; R markers: 1\r\n; G markers: 0\r\n"
                         "; B markers: 0\r\n; K markers: 0\r\n; Color   X   Y\r\n";
    for (const PlacedMarker &m : markers)
        text +=
            std::string(1, ClassLetter(m.markerClass)) + ' ' + std::to_string(m.x) + ' ' + std::to_string(m.y) + "\r\n";
    return text;
}

inline constexpr int kManyMarkers = 70000;

// The fixtures every invocation runs among, in the folder it runs in.
inline void WriteFixtures(const ScratchFolder &folder)
{
    WriteBmpFile(RasterRows(Photo()), folder / "photo.bmp");
    WriteJpegFile(RasterRows(Photo()), folder / "photo.jpg");
    WriteBmpFile(RasterRows(StaticMask()), folder / "static.bmp");
    folder.Write("marks.txt", MarkerFile("/data/slide 1.bmp", kMarks));
    folder.Write("one.txt", MarkerFile("", kOneMark));
    folder.Write("second.txt", "; C:\\pics\\a,b \"x\".bmp\nk 1 1\nb 2 2\r\nB 3 3");
    folder.Write("tabbed.txt", "; tab\there\r\nR 1 1\r\n");
    folder.Write("fake.bmp", "this is not a bitmap file");
    folder.Write("empty.bmp", "");
    folder.Write("bad.txt", "; bad.bmp\r\nR 1 1\r\nR 10,20\r\nR 2 2\r\n");
    folder.Write("empty.png", "");
    // Two observers' counts of one picture: A's R lies near two of B's R,
    // A's G pairs with a B, A's K and B's far R have no partner.
    folder.Write("observer_a.txt", "; slide.bmp\r\nR 10 10\r\nG 50 50\r\nB 100 100\r\nK 300 300\r\n");
    folder.Write("observer_b.txt", "; slide.bmp\r\nR 12 10\r\nR 14 10\r\nB 51 50\r\nB 100 104\r\nR 500 500\r\n");
    folder.Write("header_only.txt", "; nothing counted\r\n");
    folder.Write("stray.txt", "; slide.bmp\r\nG 10 10\r\nG 2147483647 2147483647\r\n");
    // Two cells side by side that both observers count alike, each marker
    // nearer the other class's in the other count.
    folder.Write("touch_a.txt", "; slide.bmp\r\nR 100 100\r\nG 106 100\r\n");
    folder.Write("touch_b.txt", "; slide.bmp\r\nR 104 102\r\nG 102 98\r\n");
    // 2,100 places, each within a few thousand pixels of every other.
    std::string crowd = "; crowd\r\n";
    for (int i = 0; i < 2100; ++i)
        crowd += "R " + std::to_string(i % 50) + ' ' + std::to_string(i / 50) + "\r\n";
    folder.Write("crowd.txt", crowd);
    std::string many = "; many\r\n";
    for (int i = 0; i < kManyMarkers; ++i)
        many += "K 1 1\r\n";
    folder.Write("many.txt", many);
    // A folder of an experiment: one picture counted, one not.
    std::filesystem::create_directory(folder.path() / "series");
    folder.Write("series/cells10.tif", "");
    folder.Write("series/cells10.txt", MarkerFile("cells10.tif", kOneMark));
    folder.Write("series/cells2.jpg", "");
    folder.Write("series/notes.md", "");
}

// What standard error says of a command line that tallyra-batch refuses.
inline std::string UsageError(const std::string &command, const std::string &message)
{
    const std::string invocation = command.empty() ? "tallyra-batch" : "tallyra-batch " + command;
    return invocation + ": " + message + "\nTry '" + invocation + " --help'.\n";
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    // The run's peak resident memory.
    long peakKilobytes = 0;
};

// Runs tallyra-batch with `args` in `folder`, standard input empty. Standard
// output is caught, or with `appendOutputTo` appended to that file as ">>"
// appends, and then not caught.
inline Outcome RunBatch(const std::vector<std::string> &args, const ScratchFolder &folder,
                        const ScratchFolder &captures, const std::optional<std::string> &appendOutputTo = {})
{
    std::vector<std::string> words{TALLYRA_BATCH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string outPath = captures / "stdout";
    const std::string errPath = captures / "stderr";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (appendOutputTo)
        posix_spawn_file_actions_addopen(&actions, 1, appendOutputTo->c_str(), O_WRONLY | O_APPEND, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    pid_t child = 0;
    const int spawned = posix_spawn(&child, TALLYRA_BATCH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << TALLYRA_BATCH;
        return outcome;
    }
    int wait = 0;
    rusage usage{};
    wait4(child, &wait, 0, &usage);
    outcome.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    outcome.peakKilobytes = usage.ru_maxrss;
    outcome.out = appendOutputTo ? std::string() : Slurp(outPath);
    outcome.err = Slurp(errPath);
    return outcome;
}

// The base of the fixtures that run tallyra-batch: a fresh folder to run in
// and one for what it prints.
class BatchRun {
protected:
    Outcome Batch(const std::vector<std::string> &args) const { return RunBatch(args, folder_, captures_); }

    ScratchFolder folder_;
    ScratchFolder captures_;
};

} // namespace tallyra::testing
