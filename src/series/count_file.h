#pragma once

#include <filesystem>

namespace tallyra {

// Whether `file` holds the count of `picture`: it reads as a marker text
// file, and its first line names a picture of the same file name, letter
// case included, or no picture at all. The folders are not compared, so
// the counts of a folder moved or copied stay its pictures' counts.
bool IsCountOf(const std::filesystem::path &file, const std::filesystem::path &picture);

// The file beside a picture that keeps its count, and what lies there.
// NAME.txt is taken when it is free or holds the picture's count; else
// NAME.EXT.txt (cells.tif.txt), and then NAME.EXT.tallyra.txt, so that two
// pictures of one name (cells.tif, cells.png) and a notes file NAME.txt
// keep apart. A count already under a later name is found there even when
// an earlier name has become free. The classes file (kClassNamesFile) is
// never one of the names.
struct CountFile {
    // Where the count is read from and exported to; empty when all three
    // names hold other files.
    std::filesystem::path path;
    // Whether `path` holds the picture's count now.
    bool counted = false;
    // The first name before `path` (or of all three, when `path` is empty)
    // whose file is not the picture's count: that file is left alone. Empty
    // when there is none.
    std::filesystem::path passedOver;
};

CountFile CountFileOf(const std::filesystem::path &picture);

} // namespace tallyra
