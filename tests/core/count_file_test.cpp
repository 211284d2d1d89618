/*
 * Checks which text file beside a picture is taken as its count, or which free name is offered
 * when there is none. Each case lists the files to lay out in a scratch folder; the test writes
 * them, asks CountFileOf about the picture and compares the chosen path, whether it already holds
 * the count, and the file that was passed over. For cells.tif the names run from cells.txt over
 * cells.tif.txt to cells.tif.tallyra.txt.
 */
#include "series/count_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tallyra {
namespace {

using testing::ScratchFolder;

struct BesideCase {
    const char *name;
    // Files beside the picture cells.tif, with "@" for the folder's path in
    // their text; a name ending in "/" is a folder.
    std::vector<std::pair<std::string, std::string>> files;
    const char *path; // empty: every name holds another file
    // True if the path holds this picture's count already; false if the path is a free name or
    // empty.
    bool counted;
    // The first candidate name when something other than this picture's count sits there, else
    // empty. It stays cells.txt even if the second and third names are taken too.
    const char *passedOver;
    // Last, with a default, so that only the cases about the classes file need to name another
    // picture.
    const char *picture = "cells.tif";
};

// GoogleTest finds this through the parameter's namespace and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const BesideCase &c, std::ostream *out) { *out << c.name; }

class CountBesideThePicture : public ::testing::TestWithParam<BesideCase> {};

TEST_P(CountBesideThePicture, IsFoundOrGivenAFreeName)
{
    const BesideCase &c = GetParam();
    // Holds nothing but the case's own files; a stray cells.txt would change which name is
    // expected.
    ScratchFolder folder;
    // Binds to a copy of each pair, as the parameter is const and the text is changed below.
    for (auto [name, text] : c.files) {
        if (name.ends_with('/')) {
            std::filesystem::create_directory(folder.path() / name);
            continue;
        }
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, folder.path().string());
        folder.Write(name, text);
    }
    const CountFile count = CountFileOf(folder.path() / c.picture);
    // An empty expectation needs its own branch: joining the folder with an empty name gives the
    // folder's path with a trailing separator, not an empty path.
    EXPECT_EQ(count.path, *c.path ? folder.path() / c.path : std::filesystem::path());
    EXPECT_EQ(count.counted, c.counted);
    EXPECT_EQ(count.passedOver, *c.passedOver ? folder.path() / c.passedOver : std::filesystem::path());
}

// What follows the first line of a valid count. Each case puts its own first line in front, since
// that line names the picture the count belongs to.
const std::string kMarkers = "; Total markers: 1\r\nR 5 7\r\n";

// The first line is matched by file name alone: the folder may differ and be written with either
// kind of slash, but letter case and the whole name count, so old_cells.tif is refused. A first
// line without a name fits any picture. The lines after it must import as well, so "R 10,20"
// disqualifies a file despite a good header. An existing count under a later name goes before a
// free earlier one: with only cells.tif.txt present, that file is chosen though cells.txt is free.
// The classes file is skipped without being reported as passed over.
INSTANTIATE_TEST_SUITE_P(
    Files, CountBesideThePicture,
    ::testing::Values(
        BesideCase{"Free", {}, "cells.txt", false, ""},
        BesideCase{"ItsOwnCount", {{"cells.txt", "; @/cells.tif\r\n" + kMarkers}}, "cells.txt", true, ""},
        BesideCase{"CountOfAFolderMovedSince",
                   {{"cells.txt", "; /old/run 1/cells.tif\r\n" + kMarkers}},
                   "cells.txt",
                   true,
                   ""},
        BesideCase{
            "CountWrittenOnWindows", {{"cells.txt", "; D:\\run 1\\cells.tif\r\n" + kMarkers}}, "cells.txt", true, ""},
        BesideCase{"CountWithLineFeedsAlone", {{"cells.txt", "; @/cells.tif\nR 5 7\n"}}, "cells.txt", true, ""},
        BesideCase{"EmptyFirstLineMatchesAnyPicture", {{"cells.txt", "; \r\n" + kMarkers}}, "cells.txt", true, ""},
        BesideCase{"FirstLineOfTheSemicolonAlone", {{"cells.txt", ";\r\n" + kMarkers}}, "cells.txt", true, ""},
        BesideCase{"CountOfAnotherPictureOfTheName",
                   {{"cells.txt", "; @/cells.png\r\n" + kMarkers}},
                   "cells.tif.txt",
                   false,
                   "cells.txt"},
        BesideCase{"NameInAnotherLetterCase",
                   {{"cells.txt", "; @/Cells.tif\r\n" + kMarkers}},
                   "cells.tif.txt",
                   false,
                   "cells.txt"},
        BesideCase{"NameThatOnlyEndsAlike",
                   {{"cells.txt", "; @/old_cells.tif\r\n" + kMarkers}},
                   "cells.tif.txt",
                   false,
                   "cells.txt"},
        BesideCase{"NotesFile", {{"cells.txt", "Bad staining, count again\r\n"}}, "cells.tif.txt", false, "cells.txt"},
        BesideCase{
            "NotesWithoutAMarkerLetter", {{"cells.txt", "notes: fine\r\n"}}, "cells.tif.txt", false, "cells.txt"},
        BesideCase{"HeaderThenALineTheImportRefuses",
                   {{"cells.txt", "; @/cells.tif\r\nR 10,20\r\n"}},
                   "cells.tif.txt",
                   false,
                   "cells.txt"},
        BesideCase{"EmptyFile", {{"cells.txt", ""}}, "cells.tif.txt", false, "cells.txt"},
        BesideCase{"FolderOfTheName", {{"cells.txt/", ""}}, "cells.tif.txt", false, "cells.txt"},
        BesideCase{"CountUnderTheSecondName",
                   {{"cells.txt", "; @/cells.png\r\n" + kMarkers}, {"cells.tif.txt", "; @/cells.tif\r\n" + kMarkers}},
                   "cells.tif.txt",
                   true,
                   "cells.txt"},
        BesideCase{"CountUnderTheSecondNameOnceTheFirstIsFree",
                   {{"cells.tif.txt", "; @/cells.tif\r\n" + kMarkers}},
                   "cells.tif.txt",
                   true,
                   ""},
        BesideCase{"BothFirstNamesTaken",
                   {{"cells.txt", "notes"}, {"cells.tif.txt", "more notes"}},
                   "cells.tif.tallyra.txt",
                   false,
                   "cells.txt"},
        BesideCase{"CountUnderTheThirdName",
                   {{"cells.txt", "notes"},
                    {"cells.tif.txt", "more notes"},
                    {"cells.tif.tallyra.txt", "; @/cells.tif\r\n" + kMarkers}},
                   "cells.tif.tallyra.txt",
                   true,
                   "cells.txt"},
        BesideCase{"EveryNameTaken",
                   {{"cells.txt", "notes"}, {"cells.tif.txt", "more notes"}, {"cells.tif.tallyra.txt", "notes"}},
                   "",
                   false,
                   "cells.txt"},
        // The lab's class names are no picture's count, nor a name to export one to.
        BesideCase{"ClassesFileIsNeverTheCount",
                   {{"tallyra-classes.txt", "; \r\nR 5 7\r\n"}},
                   "tallyra-classes.tif.txt",
                   false,
                   "",
                   "tallyra-classes.tif"},
        BesideCase{"ClassesFileNameIsNeverGiven", {}, "tallyra-classes.tif.txt", false, "", "tallyra-classes.tif"},
        BesideCase{"CountBesideTheClassesFile",
                   {{"tallyra-classes.txt", "R=NeuN+\r\n"}, {"tallyra-classes.tif.txt", "; \r\n" + kMarkers}},
                   "tallyra-classes.tif.txt",
                   true,
                   "",
                   "tallyra-classes.tif"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tallyra
