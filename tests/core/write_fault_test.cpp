#include "markers/marker_text_file.h"
#include "export/save_commands.h"
#include "write_fault_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

enum class Save { ImageBmp, ImageJpeg, Mask, Markers };

struct SaveRow {
    Save save;
    const char *name;
};

const SaveRow kSaves[] = {
    {Save::ImageBmp, "ImageBmp"},
    {Save::ImageJpeg, "ImageJpeg"},
    {Save::Mask, "Mask"},
    {Save::Markers, "Markers"},
};

void PrintTo(const SaveRow &row, std::ostream *out) { *out << row.name; }

using FaultCase = std::tuple<SaveRow, FaultTargetRow>;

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

    LayerStack layers;
    MarkerStore store;
    MarkerFigureCache figures;
    Scene scene{layers, store, figures};
    ScratchFolder scratch;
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

std::string ExpectedMessage(Save save, FaultTarget target, const std::string &path)
{
    if (save != Save::Markers)
        return PictureFaultMessage(target, path);
    if (RunsOutOfSpace(target))
        return "I/O error 28";
    if (target == FaultTarget::MissingFolder || target == FaultTarget::FolderAsTarget)
        return "Invalid filename";
    return "File access denied";
}

TEST_P(WriteFault, GivesItsMessageAndKeepsTheEarlierFile)
{
    const auto &[save, target] = GetParam();
    if (save.save == Save::Markers)
        AddMarkers(kFileMarkers);
    const std::string name = std::string("count") + Extension(save.save);
    const FaultyPath faulty(target.target, scratch, name);
    if (!faulty.unavailable().empty())
        GTEST_SKIP() << faulty.unavailable();

    const std::string message = faulty.MessageOfSave([&] { Run(save.save, faulty.path()); });

    EXPECT_EQ(message, ExpectedMessage(save.save, target.target, faulty.path()));
    if (target.target == FaultTarget::FullDevice)
        return;
    std::vector<std::string> left = faulty.earlierNames();
    if (target.target == FaultTarget::FolderAsTarget)
        left.push_back(name);
    std::sort(left.begin(), left.end());
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(faulty.folder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, left) << "a temporary file was left behind";
    for (const std::string &earlierName : faulty.earlierNames()) {
        EXPECT_TRUE(Slurp((faulty.folder() / earlierName).string()) == FaultyPath::kEarlier)
            << "the earlier file was changed under " << earlierName;
    }
}

std::string CaseName(const ::testing::TestParamInfo<FaultCase> &info)
{
    const auto &[save, target] = info.param;
    return std::string(save.name) + target.preposition + target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteFault,
                         ::testing::Combine(::testing::ValuesIn(kSaves), ::testing::ValuesIn(kFaultTargets)), CaseName);

} // namespace
