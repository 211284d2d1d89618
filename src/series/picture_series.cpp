#include "series/picture_series.h"

#include "base/error.h"
#include "base/file_extension.h"
#include "series/natural_order.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace tallyra {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 6> kExtensions{".BMP", ".JPG", ".JPEG", ".TIF", ".TIFF", ".PNG"};

constexpr std::string_view kPictureKinds = ".bmp, .jpg, .jpeg, .tif, .tiff or .png";

// Natural order of the file names; the whole path breaks ties between
// pictures of one name in different folders.
bool SeriesLess(const fs::path &a, const fs::path &b)
{
    const std::string nameA = a.filename().string();
    const std::string nameB = b.filename().string();
    if (NaturalLess(nameA, nameB))
        return true;
    if (NaturalLess(nameB, nameA))
        return false;
    return a < b;
}

} // namespace

bool IsSeriesPicture(const fs::path &path)
{
    const std::string extension = UpperExtension(path.filename().string());
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

PictureSeries::PictureSeries(std::vector<fs::path> pictures) : pictures_(std::move(pictures))
{
    std::sort(pictures_.begin(), pictures_.end(), SeriesLess);
    pictures_.erase(std::unique(pictures_.begin(), pictures_.end()), pictures_.end());
}

PictureSeries PictureSeries::OfFolder(const fs::path &folder)
{
    std::vector<fs::path> pictures;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code statError;
        if (IsSeriesPicture(entry->path()) && entry->is_regular_file(statError))
            pictures.push_back(entry->path());
    }
    if (error)
        throw Error("Cannot read the folder " + folder.string() + ": " + error.message());
    return PictureSeries(std::move(pictures));
}

PictureSeries PictureSeries::OfPictures(std::vector<fs::path> pictures) { return PictureSeries(std::move(pictures)); }

std::optional<std::size_t> PictureSeries::IndexOf(const fs::path &picture) const
{
    const auto found = std::lower_bound(pictures_.begin(), pictures_.end(), picture, SeriesLess);
    if (found == pictures_.end() || *found != picture)
        return std::nullopt;
    return std::size_t(found - pictures_.begin());
}

std::optional<std::size_t> PictureSeries::Step(const fs::path &from, int step) const
{
    // The pictures before `from` end at `lower`; those after it start at `upper`.
    const auto lower = std::lower_bound(pictures_.begin(), pictures_.end(), from, SeriesLess);
    const auto upper = std::upper_bound(lower, pictures_.end(), from, SeriesLess);
    const auto base = step > 0 ? upper - pictures_.begin() : lower - pictures_.begin();
    const auto target = base + (step > 0 ? step - 1 : step);
    if (step == 0 || target < 0 || target >= std::ptrdiff_t(pictures_.size()))
        return std::nullopt;
    return std::size_t(target);
}

SeriesStart SeriesFromArguments(const std::vector<std::string> &arguments)
{
    std::vector<fs::path> pictures;
    for (const std::string &argument : arguments) {
        const fs::path path(argument);
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (!fs::exists(status))
            throw Error("Cannot open " + argument + ": no such file or folder");
        if (fs::is_directory(status)) {
            if (arguments.size() > 1)
                throw Error("Give one folder, or pictures: " + argument + " is a folder");
            SeriesStart start{PictureSeries::OfFolder(fs::absolute(path, error).lexically_normal()), 0};
            if (start.series.empty())
                throw Error("No picture in the folder " + argument + " (" + std::string(kPictureKinds) + ")");
            return start;
        }
        if (!IsSeriesPicture(path))
            throw Error("Cannot open " + argument + ": not a picture (" + std::string(kPictureKinds) + ")");
        pictures.push_back(fs::absolute(path, error).lexically_normal());
    }
    SeriesStart start{PictureSeries::OfPictures(pictures), 0};
    if (!pictures.empty())
        start.first = start.series.IndexOf(pictures.front()).value_or(0);
    return start;
}

} // namespace tallyra
