// The folders of src/ depend one way; an include against that order fails here
// before it grows into a cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Which folders each folder may include from, besides itself.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"base", {}},
    {"markers", {"base"}},
    {"marker_formats", {"base", "markers"}},
    {"layers", {"base", "markers"}},
    {"export", {"base", "markers", "layers"}},
    {"ui", {"base", "markers", "layers", "export"}},
    {"batch", {"base", "markers", "marker_formats", "layers", "export"}},
};

// The one file of layers that may reach into markers: opening a picture
// empties the store.
const std::set<std::string> kLayersUsingMarkers = {"picture_commands.h", "picture_commands.cpp"};

bool MayInclude(const std::string& folder, const std::string& file, const std::string& target)
{
    if (target == folder)
        return true;
    if (folder == "layers" && target == "markers")
        return kLayersUsingMarkers.count(file) > 0;
    const auto allowed = kAllowed.find(folder);
    return allowed != kAllowed.end() && allowed->second.count(target) > 0;
}

TEST(IncludeLayers, EveryFolderIncludesOnlyFromTheFoldersBelowIt)
{
    const fs::path root = TALLYRA_SOURCE_DIR;
    const std::regex include(R"re(^\s*#\s*include\s+"([a-z_]+)/)re");
    int filesRead = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp")
            continue;
        const std::string folder = entry.path().parent_path().filename().string();
        ASSERT_TRUE(kAllowed.count(folder)) << "folder with no place in the order: " << folder;
        const std::string file = entry.path().filename().string();
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch match;
            if (std::regex_search(line, match, include)) {
                EXPECT_TRUE(MayInclude(folder, file, match[1].str()))
                    << folder << "/" << file << ":" << number << " includes from " << match[1];
            }
        }
        ++filesRead;
    }
    EXPECT_GT(filesRead, 0);
}

TEST(IncludeLayers, RejectsAnIncludeAgainstTheOrder)
{
    EXPECT_FALSE(MayInclude("base", "raster.h", "markers"));
    EXPECT_FALSE(MayInclude("markers", "marker_class.h", "layers"));
    EXPECT_FALSE(MayInclude("layers", "grid_layer.h", "markers"));
    EXPECT_FALSE(MayInclude("export", "composition.h", "ui"));
    EXPECT_FALSE(MayInclude("batch", "main.cpp", "ui"));
    EXPECT_FALSE(MayInclude("marker_formats", "class_map.h", "layers"));
    EXPECT_FALSE(MayInclude("ui", "unit1.cpp", "marker_formats"));
    EXPECT_TRUE(MayInclude("layers", "picture_commands.h", "markers"));
}

}  // namespace
