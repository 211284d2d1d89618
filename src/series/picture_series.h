#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// Whether the name ends in one of the extensions a series takes (.bmp, .jpg,
// .jpeg, .tif, .tiff, .png, in any case).
bool IsSeriesPicture(const std::filesystem::path &path);

// The pictures of one experiment in natural name order (img2 before img10).
class PictureSeries {
public:
    PictureSeries() = default;

    // The pictures directly in `folder`, named through it; raises Error when
    // it cannot be read.
    static PictureSeries OfFolder(const std::filesystem::path &folder);
    // The pictures named, each once, in natural order.
    static PictureSeries OfPictures(std::vector<std::filesystem::path> pictures);

    std::size_t size() const { return pictures_.size(); }
    bool empty() const { return pictures_.empty(); }
    const std::filesystem::path &at(std::size_t index) const { return pictures_.at(index); }

    std::optional<std::size_t> IndexOf(const std::filesystem::path &picture) const;
    // The picture `step` places after (or, negative, before) `from` in the
    // order, found by name even when `from` is not in the series; none past
    // either end.
    std::optional<std::size_t> Step(const std::filesystem::path &from, int step) const;

private:
    explicit PictureSeries(std::vector<std::filesystem::path> pictures);

    std::vector<std::filesystem::path> pictures_;
};

// What the program was started with: a series and the picture to open first.
struct SeriesStart {
    PictureSeries series;
    std::size_t first = 0;
};

// One folder, or one or more pictures, named by absolute paths. Raises Error with the message for the
// user when an argument does not exist, is not a picture, or a folder holds
// no picture.
SeriesStart SeriesFromArguments(const std::vector<std::string> &arguments);

} // namespace tallyra
