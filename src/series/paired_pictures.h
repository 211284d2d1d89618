#pragma once

#include "series/count_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tallyra {

// A picture of two folders of one experiment, such as two observers'
// copies, and its count in each.
struct PairedPicture {
    // The picture's file name, by which the folders' pictures pair.
    std::string name;
    CountFile inA;
    CountFile inB;
};

// The pictures of either folder (PictureSeries::OfFolder), each name once
// and in natural order, with the count beside it in each folder
// (CountFileOf), whether or not that folder holds the picture itself: a
// folder of counts alone pairs with a folder of the pictures. Raises Error
// when a folder cannot be read.
std::vector<PairedPicture> PairedPictures(const std::filesystem::path &folderA, const std::filesystem::path &folderB);

} // namespace tallyra
