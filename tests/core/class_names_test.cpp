/*
 * Checks the names a lab gives the four classes, read from one line of text, from the lines of a
 * file and from a file in a folder. Parse, ParseLines and ClassNamesInFolder each end in a
 * ClassNames, which Described turns into one text; a refused input gives its message instead, and
 * the test compares whichever came out. Further tests go the other way, from a name to its class.
 * The folders are real scratch folders, so encodings, missing files, dangling links and
 * permissions are met as on disk.
 */
#include "markers/class_names.h"

#include "base/error.h"
#include "marker_formats/class_names_file.h"
#include "marker_format_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// "R|G|B|K" as NameOf gives them.
std::string Described(const ClassNames &names)
{
    std::string text;
    // NameOf gives the letter of a class without a name, and an empty name is refused, so text is
    // empty for the first class alone and the bars fall right.
    for (MarkerClass c : kMarkerClasses)
        text += (text.empty() ? "" : "|") + names.NameOf(c);
    return text;
}

struct NamesCase {
    const char *name;
    std::string text;
    std::string names; // NameOf each class, or the message
};

void PrintTo(const NamesCase &c, std::ostream *out) { *out << c.name; }

class ClassNamesEntries : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ClassNamesEntries, NameTheClassesOrAreRefused)
{
    std::string names;
    const std::string message = MessageOf([&] { names = Described(ClassNames::Parse(GetParam().text)); });
    EXPECT_EQ(message.empty() ? names : message, GetParam().names);
}

// A name must differ from the others and hold no comma, '=' or control character. It may be its
// own class's letter, which changes nothing, but not another's. Letters count in either case, so
// r=b after R=a names R twice. A comma ends the entry, so "R=NeuN+,GFP+" is read as two and the
// second is refused. Bytes that are not well-formed UTF-8 come back in the message as they were,
// while a control character is written out as an escape.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ClassNamesEntries,
    ::testing::Values(NamesCase{"SomeClasses", "R=NeuN+,G=GFP+,B=double", "NeuN+|GFP+|double|K"},
                      NamesCase{"BlanksAroundDropped", " r = NeuN+ ,\tk=dead cells ", "NeuN+|G|B|dead cells"},
                      NamesCase{"NameOfItsOwnLetter", "R=R", "R|G|B|K"},
                      NamesCase{"Utf8", "G=Zellkern \xC2\xB5m,B=\xE7\xB4\xB0\xE8\x83\x9E",
                                "R|Zellkern \xC2\xB5m|\xE7\xB4\xB0\xE8\x83\x9E|K"},
                      NamesCase{"Empty", "  ", "no class named; entries are LETTER=NAME, such as R=NeuN+"},
                      NamesCase{"EmptyEntry", "R=a,,G=b",
                                "an empty entry; entries are LETTER=NAME, such as R=NeuN+, split by commas"},
                      NamesCase{"NoEquals", "NeuN+", "'NeuN+' is not LETTER=NAME, such as R=NeuN+"},
                      NamesCase{"CommaInAName", "R=NeuN+,GFP+",
                                "'GFP+' is not LETTER=NAME, such as R=NeuN+; a class name holds no comma"},
                      NamesCase{"EqualsInAName", "R=a=b", "'R=a=b': a class name holds no '='"},
                      NamesCase{"NoName", "R=a,G= ", "'G=' gives class G no name"},
                      NamesCase{"OtherLetter", "X=a", "'X' in 'X=a' is not one of the classes R, G, B and K"},
                      NamesCase{"WordForALetter", "Red=a", "'Red' in 'Red=a' is not one of the classes R, G, B and K"},
                      NamesCase{"LetterTwice", "R=a,r=b", "'r=b' names class R a second time"},
                      NamesCase{"NameTwice", "R=a,G=a", "'G=a': 'a' is the name of class R already"},
                      NamesCase{"AnotherClassesLetter", "R=G", "'R=G': G is the letter of another class"},
                      NamesCase{"ControlCharacter", std::string("R=a\x1B[31mb"),
                                "'R=a\\x1B[31mb': a class name holds no control character"},
                      NamesCase{"NotUtf8", "R=caf\xE9", "'R=caf\xE9' is not UTF-8 text"},
                      NamesCase{"SurrogateInUtf8", "R=\xED\xA0\x80", "'R=\xED\xA0\x80' is not UTF-8 text"},
                      NamesCase{"OverlongUtf8", "R=\xC0\xAF", "'R=\xC0\xAF' is not UTF-8 text"},
                      NamesCase{"CutUtf8", "R=\xE2\x82", "'R=\xE2\x82' is not UTF-8 text"}),
    [](const auto &info) { return std::string(info.param.name); });

// Takes the entries one a line. A text without entries names no class here, where Parse refuses
// it.
class ClassNamesLines : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ClassNamesLines, NameTheClassesOrAreRefused)
{
    std::string names;
    const std::string message = MessageOf([&] { names = Described(ClassNames::ParseLines(GetParam().text)); });
    EXPECT_EQ(message.empty() ? names : message, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    File, ClassNamesLines,
    ::testing::Values(NamesCase{"OneALine", "R=NeuN+\nG=GFP+\nB=double\n", "NeuN+|GFP+|double|K"},
                      NamesCase{"CrLfAndNoLastLineEnd", "R=NeuN+\r\nK=dead", "NeuN+|G|B|dead"},
                      NamesCase{"BlankLinesAndComments", "# lab of cells\n\n   \n  # R=old\nG=GFP+ # bright\n",
                                "R|GFP+ # bright|B|K"},
                      NamesCase{"Empty", "", "R|G|B|K"},
                      NamesCase{"CommaInAName", "R=NeuN+\nG=GFP+, bright\n",
                                "line 2: 'G=GFP+, bright': a class name holds no comma; give one LETTER=NAME a line"},
                      NamesCase{"TwoOnALine", "R=NeuN+,G=GFP+",
                                "line 1: 'R=NeuN+,G=GFP+': a class name holds no comma; give one LETTER=NAME a line"},
                      NamesCase{"LineOfNoEntry", "\n\nNeuN+\n", "line 3: 'NeuN+' is not LETTER=NAME, such as R=NeuN+"},
                      NamesCase{"LetterTwice", "R=a\r\nR=b\r\n", "line 2: 'R=b' names class R a second time"},
                      NamesCase{"CarriageReturnAlone", "R=a\rG=b\n",
                                "line 1: 'R=a\\x0DG=b': a class name holds no '='"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ClassNames, FindTheClassOfAName)
{
    const ClassNames names = ClassNames::Parse("R=NeuN+,B=double");
    EXPECT_EQ(names.ClassNamed("double"), MarkerClass::B);
    EXPECT_EQ(names.ClassNamed("NeuN+"), MarkerClass::R);
    // A letter is not a name; a name is found exactly as written.
    EXPECT_EQ(names.ClassNamed("G"), std::nullopt);
    EXPECT_EQ(names.ClassNamed("neun+"), std::nullopt);
    EXPECT_EQ(names.ClassNamed(""), std::nullopt);
    EXPECT_TRUE(names.IsNamed(MarkerClass::B));
    EXPECT_FALSE(names.IsNamed(MarkerClass::G));
    EXPECT_FALSE(names.empty());
    EXPECT_TRUE(ClassNames().empty());
}

// Goes by the last part of the path, in full and in exact case; a folder of that name does not
// turn the files in it into class names.
TEST(ClassNames, TellTheirFileByItsName)
{
    EXPECT_TRUE(IsClassNamesFile("/data/run 1/tallyra-classes.txt"));
    EXPECT_TRUE(IsClassNamesFile("tallyra-classes.txt"));
    EXPECT_FALSE(IsClassNamesFile("/data/tallyra-classes.txt/cells.txt"));
    EXPECT_FALSE(IsClassNamesFile("/data/old-tallyra-classes.txt"));
    EXPECT_FALSE(IsClassNamesFile("/data/Tallyra-Classes.txt"));
}

struct FileCase {
    const char *name;
    std::string bytes;
    std::string names;
};

void PrintTo(const FileCase &c, std::ostream *out) { *out << c.name; }

class ClassNamesFileText : public ::testing::TestWithParam<FileCase> {};

// Windows editors save text with a byte-order mark, or as UTF-16.
TEST_P(ClassNamesFileText, IsDecodedAsTheMarkerFilesAre)
{
    ScratchFolder folder;
    folder.Write("tallyra-classes.txt", GetParam().bytes);
    std::string names;
    const std::string message = MessageOf([&] { names = Described(ClassNamesInFolder(folder.path())); });
    EXPECT_EQ(message.empty() ? names : message, GetParam().names);
}

// Line ends of CR LF and a letter outside ASCII make a wrong decoding show in the names.
const std::string kLines = "R=NeuN+\r\nG=\xC3\x9F-Zellen\r\n";

// All but the last give the same names. Latin-1 has no mark to tell it by, so its byte is refused
// as bad UTF-8, with the line, and not guessed at.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ClassNamesFileText,
    ::testing::Values(FileCase{"Utf8", kLines, "NeuN+|\xC3\x9F-Zellen|B|K"},
                      FileCase{"Utf8WithMark", "\xEF\xBB\xBF" + kLines, "NeuN+|\xC3\x9F-Zellen|B|K"},
                      FileCase{"Utf16LittleEndian", InUtf16(kLines, Utf16::LittleEndian), "NeuN+|\xC3\x9F-Zellen|B|K"},
                      FileCase{"Utf16BigEndian", InUtf16(kLines, Utf16::BigEndian), "NeuN+|\xC3\x9F-Zellen|B|K"},
                      FileCase{"Latin1", "R=NeuN+\nG=\xDF-Zellen\n", "line 2: 'G=\xDF-Zellen' is not UTF-8 text"}),
    [](const auto &info) { return std::string(info.param.name); });

// A missing file or folder means that no class is named and is no error, so a caller need not look
// first.
TEST(ClassNamesFile, AFolderWithoutOneNamesNoClass)
{
    ScratchFolder folder;
    EXPECT_TRUE(ClassNamesInFolder(folder.path()).empty());
    EXPECT_TRUE(ClassNamesInFolder(folder.path() / "no such folder").empty());
}

TEST(ClassNamesFile, OneThatCannotBeReadIsTold)
{
    ScratchFolder folder;
    // A link to nothing: the name is in the folder but cannot be read, which must be told apart
    // from a folder without the file.
    std::filesystem::create_symlink(folder.path() / "gone.txt", folder.path() / "tallyra-classes.txt");
    EXPECT_EQ(MessageOf([&] { ClassNamesInFolder(folder.path()); }), "File not found");
    // Permission bits do not stop root, so the rest would fail; the dangling link has been checked
    // by then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of no permission";
    ScratchFolder locked;
    const std::string path = locked.Write("tallyra-classes.txt", "R=a\n");
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(MessageOf([&] { ClassNamesInFolder(locked.path()); }), "File access denied");
}

} // namespace
