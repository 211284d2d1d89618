#include "series/paired_pictures.h"

#include "series/natural_order.h"
#include "series/picture_series.h"

#include <algorithm>

namespace tallyra {

std::vector<PairedPicture> PairedPictures(const std::filesystem::path &folderA, const std::filesystem::path &folderB)
{
    std::vector<std::string> names;
    for (const auto *folder : {&folderA, &folderB}) {
        const PictureSeries series = PictureSeries::OfFolder(*folder);
        for (std::size_t i = 0; i < series.size(); ++i)
            names.push_back(series.at(i).filename().string());
    }
    std::sort(names.begin(), names.end(), [](const std::string &l, const std::string &r) { return NaturalLess(l, r); });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<PairedPicture> pictures;
    pictures.reserve(names.size());
    for (const std::string &name : names)
        pictures.push_back({name, CountFileOf(folderA / name), CountFileOf(folderB / name)});
    return pictures;
}

} // namespace tallyra
