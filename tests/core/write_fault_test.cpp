#include "export/save_commands.h"
#include "markers/marker_text_file.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

enum class Save { ImageBmp, ImageJpeg, Mask, Markers };

enum class Target {
    // /dev/full takes the file in place and fails every write with ENOSPC.
    FullDevice,
    // A 64 KB file system that the save overflows, beside an earlier file.
    TinyFileSystem,
    MissingFolder,
    ReadOnlyFolder,
    ReadOnlyFile,
};

struct FaultCase {
    const char *name;
    Save save;
    Target target;
    // "%s" stands for the path saved to.
    const char *message;
};

void PrintTo(const FaultCase &c, std::ostream *out)
{
    *out << c.name;
}

const std::string kEarlier = "the count saved before";

// A noisy photo compresses badly, so that each picture saved is far larger
// than the tiny file system; so is the marker file of this many markers.
constexpr int kPictureMarkers = 100;
constexpr int kFileMarkers = 20000;

class WriteFault : public ::testing::TestWithParam<FaultCase> {
protected:
    WriteFault() : layers(50)
    {
        layers.SetPhoto(NoisyPicture(LayerStack::kStartWidth, LayerStack::kStartHeight), 0);
        store.SetBounds(layers.width(), layers.height());
        AddMarkers(kPictureMarkers);
    }

    void AddMarkers(int count)
    {
        for (int i = 0; i < count; ++i)
            store.AddMarker(kMarkerClasses[std::size_t(i % 4)], i * 7 % 700, i * 3 % 380);
    }

    ~WriteFault() override
    {
        if (!mounted.empty())
            ::umount2(mounted.c_str(), MNT_DETACH);
    }

    void Run(Save save, const std::string &path) const
    {
        switch (save) {
        case Save::ImageBmp:
        case Save::ImageJpeg:
            SaveImage(scene, path);
            break;
        case Save::Mask:
            SaveMask(scene, path);
            break;
        case Save::Markers:
            ExportMarkers(path, "/photos/cells.bmp", store);
            break;
        }
    }

    // The message of the save, run as an unprivileged user where the test
    // runs as root: permission bits do not stop root.
    std::string Attempt(Save save, const std::string &path, bool unprivileged) const
    {
        const auto attempt = [&] { Run(save, path); };
        return unprivileged ? MessageOfUnprivileged(attempt) : MessageOf(attempt);
    }

    LayerStack layers;
    MarkerStore store;
    MarkerFigureCache figures;
    Scene scene{layers, store, figures};
    ScratchFolder scratch;
    std::string mounted;
};

const char *Extension(Save save)
{
    switch (save) {
    case Save::ImageJpeg:
        return ".jpg";
    case Save::Markers:
        return ".txt";
    default:
        return ".bmp";
    }
}

std::string Expand(const char *message, const std::string &path)
{
    std::string text = message;
    const auto at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, path);
}

TEST_P(WriteFault, GivesItsMessageAndKeepsTheEarlierFile)
{
    const FaultCase &c = GetParam();
    if (c.save == Save::Markers)
        AddMarkers(kFileMarkers);
    const std::string name = std::string("count") + Extension(c.save);
    fs::path folder = scratch.path() / "target";
    fs::create_directories(folder);
    std::string path = (folder / name).string();
    bool earlier = true;
    bool unprivileged = false;

    switch (c.target) {
    case Target::FullDevice:
        if (!fs::exists("/dev/full"))
            GTEST_SKIP() << "this system has no /dev/full";
        path = "/dev/full";
        earlier = false;
        break;
    case Target::TinyFileSystem:
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "a 64 KB tmpfs cannot be mounted here (needs root)";
        mounted = folder.string();
        break;
    case Target::MissingFolder:
        path = (folder / "gone" / name).string();
        earlier = false;
        break;
    case Target::ReadOnlyFolder:
        unprivileged = true;
        break;
    case Target::ReadOnlyFile:
        unprivileged = true;
        break;
    }

    if (earlier)
        Spit(path, kEarlier);
    if (c.target == Target::ReadOnlyFolder)
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                    | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (c.target == Target::ReadOnlyFile) {
        fs::permissions(folder, fs::perms::all);
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }

    const std::string message = Attempt(c.save, path, unprivileged);
    fs::permissions(folder, fs::perms::owner_all);

    EXPECT_EQ(message, Expand(c.message, path));
    if (c.target == Target::FullDevice)
        return;
    const std::vector<std::string> left = earlier ? std::vector<std::string>{name} : std::vector<std::string>{};
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, left) << "a temporary file was left behind";
    if (earlier) {
        EXPECT_TRUE(Slurp(path) == kEarlier) << "the earlier file was changed";
    }
}

constexpr const char *kCannotCreate = "Cannot create file %s";
constexpr const char *kWriteError = "Stream write error";

const FaultCase kFaultCases[] = {
    {"ImageBmpOnFullDevice", Save::ImageBmp, Target::FullDevice, kWriteError},
    {"ImageJpegOnFullDevice", Save::ImageJpeg, Target::FullDevice, kWriteError},
    {"MaskOnFullDevice", Save::Mask, Target::FullDevice, kWriteError},
    {"MarkersOnFullDevice", Save::Markers, Target::FullDevice, "I/O error 28"},
    {"ImageBmpOnTinyFileSystem", Save::ImageBmp, Target::TinyFileSystem, kWriteError},
    {"ImageJpegOnTinyFileSystem", Save::ImageJpeg, Target::TinyFileSystem, kWriteError},
    {"MaskOnTinyFileSystem", Save::Mask, Target::TinyFileSystem, kWriteError},
    {"MarkersOnTinyFileSystem", Save::Markers, Target::TinyFileSystem, "I/O error 28"},
    {"ImageBmpIntoMissingFolder", Save::ImageBmp, Target::MissingFolder, kCannotCreate},
    {"ImageJpegIntoMissingFolder", Save::ImageJpeg, Target::MissingFolder, kCannotCreate},
    {"MaskIntoMissingFolder", Save::Mask, Target::MissingFolder, kCannotCreate},
    {"MarkersIntoMissingFolder", Save::Markers, Target::MissingFolder, "Invalid filename"},
    {"ImageBmpIntoReadOnlyFolder", Save::ImageBmp, Target::ReadOnlyFolder, kCannotCreate},
    {"ImageJpegIntoReadOnlyFolder", Save::ImageJpeg, Target::ReadOnlyFolder, kCannotCreate},
    {"MaskIntoReadOnlyFolder", Save::Mask, Target::ReadOnlyFolder, kCannotCreate},
    {"MarkersIntoReadOnlyFolder", Save::Markers, Target::ReadOnlyFolder, "File access denied"},
    {"ImageBmpOverReadOnlyFile", Save::ImageBmp, Target::ReadOnlyFile, kCannotCreate},
    {"ImageJpegOverReadOnlyFile", Save::ImageJpeg, Target::ReadOnlyFile, kCannotCreate},
    {"MaskOverReadOnlyFile", Save::Mask, Target::ReadOnlyFile, kCannotCreate},
    {"MarkersOverReadOnlyFile", Save::Markers, Target::ReadOnlyFile, "File access denied"},
};

INSTANTIATE_TEST_SUITE_P(Targets, WriteFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
