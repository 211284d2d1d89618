/*
 * Checks how names for the marker classes get into a counting session and where they show up
 * afterwards. Two table-driven suites feed word lists to ParseStartArguments, one for words it
 * takes and one for the exact messages of words it refuses. The rest drive a CountingSession over
 * a scratch folder, where ScriptedPrompts stands in for the user and Notices records what the
 * session says. An answer has to be pushed into the prompts before the call that asks for it.
 */
#include "render/row_source.h"
#include "export/bmp_writer.h"
#include "session/counting_session.h"
#include "session/start_arguments.h"
#include "core/session_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {
namespace {

using testing::MessageOf;
using testing::Notices;
using testing::ScratchFolder;
using testing::ScriptedPrompts;

// One command line that is accepted: the words go in, and the names and the words left over for
// the series must come out.
struct StartCase {
    const char *name;
    std::vector<std::string> words;
    const char *names; // as --class-names gives them; null: none given
    std::vector<std::string> series;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure instead of the bytes of the struct.
void PrintTo(const StartCase &c, std::ostream *out) { *out << c.name; }

class StartArgumentsTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartArgumentsTest, TakeTheNamesOutOfTheSeries)
{
    const StartCase &c = GetParam();
    const StartArguments start = ParseStartArguments(c.words);
    // The expected names go through ClassNames::Parse, so this compares with the parser's own
    // reading and tests only that the right text reached it. With no names given, the result must
    // be empty rather than a set of blank names.
    if (c.names)
        EXPECT_EQ(start.names, ClassNames::Parse(c.names));
    else
        EXPECT_FALSE(start.names);
    EXPECT_EQ(start.series, c.series);
}

// In the joined form only the first '=' ends the option: --class-names=R=NeuN+ gives R=NeuN+.
// After a bare -- nothing is an option any more, so --class-names and R=x both land in the series.
INSTANTIATE_TEST_SUITE_P(
    Words, StartArgumentsTest,
    ::testing::Values(
        StartCase{"PicturesAlone", {"a.bmp", "b.bmp"}, nullptr, {"a.bmp", "b.bmp"}},
        StartCase{"NamesBeforeAFolder", {"--class-names", "R=NeuN+,G=GFP+", "cells"}, "R=NeuN+,G=GFP+", {"cells"}},
        StartCase{"NamesJoinedAfterThePictures", {"a.bmp", "--class-names=R=NeuN+"}, "R=NeuN+", {"a.bmp"}},
        StartCase{"NamesAlone", {"--class-names", "K=dead"}, "K=dead", {}},
        StartCase{
            "PicturesAfterTheEndOfTheOptions", {"--", "--class-names", "R=x"}, nullptr, {"--class-names", "R=x"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct RefusedStartCase {
    const char *name;
    std::vector<std::string> words;
    const char *message;
};

void PrintTo(const RefusedStartCase &c, std::ostream *out) { *out << c.name; }

class RefusedStartArguments : public ::testing::TestWithParam<RefusedStartCase> {};

TEST_P(RefusedStartArguments, SayWhatIsWrong)
{
    // The lambda needs no capture because GetParam is a static member of the fixture.
    EXPECT_EQ(MessageOf([] { ParseStartArguments(GetParam().words); }), GetParam().message);
}

// AComma shows that the space after a comma is dropped before the check, as the message quotes
// 'GFP+' and not ' GFP+'. Twice mixes the separate and the joined spelling, which must count as
// the same option.
INSTANTIATE_TEST_SUITE_P(
    Words, RefusedStartArguments,
    ::testing::Values(
        RefusedStartCase{
            "NoValue", {"cells", "--class-names"}, "option --class-names needs the names, as R=NeuN+,G=GFP+,B=double"},
        RefusedStartCase{
            "AComma",
            {"--class-names", "R=NeuN+, GFP+"},
            "option --class-names: 'GFP+' is not LETTER=NAME, such as R=NeuN+; a class name holds no comma"},
        RefusedStartCase{
            "AnEquals", {"--class-names=R=a=b"}, "option --class-names: 'R=a=b': a class name holds no '='"},
        RefusedStartCase{"NoClass",
                         {"--class-names", "Q=x"},
                         "option --class-names: 'Q' in 'Q=x' is not one of the classes R, G, B and K"},
        RefusedStartCase{
            "Twice", {"--class-names", "R=a", "--class-names=G=b"}, "option --class-names given more than once"}),
    [](const auto &info) { return std::string(info.param.name); });

// The bare question. With names in force and counting not blind, the counts follow it after an
// empty line.
const std::string kExportQuestion = "The markers have not been exported. Export them now?";

// A folder whose classes file names three classes, with a picture and its
// count, and another folder with a picture and no classes file.
class SessionClassNames : public ::testing::Test {
protected:
    // The members, the session among them, are already built when this body runs. That does no
    // harm, as no picture is opened until a test asks for one, and a test may still rewrite or
    // remove the classes file before that.
    SessionClassNames()
    {
        std::filesystem::create_directory(folder / "other");
        WriteNamesPicture("cells.bmp");
        WriteNamesPicture("other/plain.bmp");
        // Two R and one G, which come back further down as 2 NeuN+ and 1 GFP+.
        folder.Write("cells.txt", "; cells.bmp\r\nR 5 5\r\nG 10 10\r\nR 20 20\r\n");
        folder.Write("tallyra-classes.txt", "# the lab's\nR=NeuN+\nG=GFP+\nB=double\n");
        session.AddListener(&notices);
    }
    // The notices are declared after the session and so are destroyed before it; without this the
    // session would hold a pointer to a dead listener.
    ~SessionClassNames() override { session.RemoveListener(&notices); }

    void WriteNamesPicture(const std::string &name) const
    {
        WriteBmpFile(RasterRows(Raster(200, 200, Rgb{90, 120, 150})), folder / name);
    }
    // Clears the notes first, so that what it returns comes from choosing the classes and not from
    // opening a picture.
    std::vector<std::string> ChosenNotes()
    {
        notices.notes.clear();
        for (MarkerClass c : kMarkerClasses)
            session.ClassChosen(c);
        return notices.notes;
    }
    // The question asked when the markers, edited, are left for another picture.
    std::string LeavingQuestion()
    {
        // This marker makes the count differ from its file, so that leaving asks at all. It is
        // also the 1 K in the expected counts.
        session.store().AddMarker(MarkerClass::K, 50, 50);
        prompts.files.push_back(folder / "other/plain.bmp");
        session.OpenImage();
        return prompts.questions.empty() ? std::string() : prompts.questions.back();
    }

    ScratchFolder folder;
    ScriptedPrompts prompts;
    // The session works on prompts and takes its state folder from folder, so both must stay
    // declared above it.
    CountingSession session{prompts, folder.path() / "state"};
    Notices notices;
};

TEST_F(SessionClassNames, TheClassesFileBesideTheSeriesNamesTheChosenClass)
{
    session.OpenSeries({folder.path().string()});
    EXPECT_EQ(session.Names(), ClassNames::Parse("R=NeuN+,G=GFP+,B=double"));
    // K has no line in the classes file, and its note is the bare letter. That holds only while
    // some other class has a name; with no names at all there is no note, as the next test shows.
    EXPECT_EQ(ChosenNotes(), (std::vector<std::string>{"R · NeuN+", "G · GFP+", "B · double", "K"}));
}

TEST_F(SessionClassNames, WithoutNamesChoosingAClassSaysNothing)
{
    prompts.files.push_back(folder / "other/plain.bmp");
    session.OpenImage();
    EXPECT_TRUE(session.Names().empty());
    EXPECT_TRUE(ChosenNotes().empty());
}

TEST_F(SessionClassNames, NamesFollowThePicturesFolderUnlessGiven)
{
    prompts.files.push_back(folder / "cells.bmp");
    session.OpenImage();
    EXPECT_EQ(session.Names().NameOf(MarkerClass::G), "GFP+");
    prompts.files.push_back(folder / "other/plain.bmp");
    session.OpenImage();
    EXPECT_TRUE(session.Names().empty());

    // Given names replace the file's and are not merged with them: NeuN+ and double disappear, and
    // R and B are back to their letters although the file names them.
    session.GiveClassNames(ClassNames::Parse("G=Iba1+"));
    session.OpenSeries({folder.path().string()});
    EXPECT_EQ(session.Names(), ClassNames::Parse("G=Iba1+"));
    EXPECT_EQ(ChosenNotes(), (std::vector<std::string>{"R", "G · Iba1+", "B", "K"}));
}

TEST_F(SessionClassNames, ABrokenClassesFileIsToldOnceThePictureIsOpenWithItsCount)
{
    folder.Write("tallyra-classes.txt", "R=NeuN+\nG=a,b\n");
    // The complaint arrives as an exception, but the checks below find the picture open and its
    // three markers loaded. The message must therefore come last, after the work is done.
    const std::string message = MessageOf([&] { session.OpenSeries({folder.path().string()}); });
    EXPECT_EQ(message, (folder / "tallyra-classes.txt")
                           + ": line 2: 'G=a,b': a class name holds no comma; give one LETTER=NAME a line");
    EXPECT_EQ(session.ImageFileName(), folder / "cells.bmp");
    EXPECT_EQ(session.store().MarkerCount(), 3);
    EXPECT_EQ(notices.LastNote(), "1 / 1 · cells.bmp · 3 markers from cells.txt");
    EXPECT_TRUE(session.Names().empty());
}

TEST_F(SessionClassNames, GivenNamesPassOverABrokenClassesFile)
{
    folder.Write("tallyra-classes.txt", "not a name\n");
    session.GiveClassNames(ClassNames::Parse("R=NeuN+"));
    // An empty message means that nothing was thrown, although the text in the file would not
    // parse.
    EXPECT_EQ(MessageOf([&] { session.OpenSeries({folder.path().string()}); }), "");
    EXPECT_EQ(session.Names(), ClassNames::Parse("R=NeuN+"));
}

TEST_F(SessionClassNames, TheQuestionBeforeLeavingTellsTheNamedCounts)
{
    session.OpenSeries({folder.path().string()});
    // Two R and one G from cells.txt plus the K that LeavingQuestion adds. A named class with no
    // markers is still listed, as 0 double, and the unnamed K goes by its letter.
    EXPECT_EQ(LeavingQuestion(), kExportQuestion + "\n\n2 NeuN+ · 1 GFP+ · 0 double · 1 K");
}

TEST_F(SessionClassNames, TheQuestionBeforeLeavingIsUnchangedWithoutNamesOrWhenBlind)
{
    std::filesystem::remove(folder / "tallyra-classes.txt");
    session.OpenSeries({folder.path().string()});
    EXPECT_EQ(LeavingQuestion(), kExportQuestion);

    // Now there is a name again, but the counts would give away the number that blind counting
    // hides, so the question must stay bare.
    folder.Write("tallyra-classes.txt", "R=NeuN+\n");
    session.OpenSeries({folder.path().string()});
    session.ToggleBlindCounting();
    // LeavingQuestion returns the last question recorded. Without this, one from the first half
    // could pass for the answer of the second.
    prompts.questions.clear();
    EXPECT_EQ(LeavingQuestion(), kExportQuestion);
}

TEST_F(SessionClassNames, ASecondCountsClassNamesTakeTheirLetters)
{
    session.OpenSeries({folder.path().string()});
    // In the order of the file, GFP+ would be R and NeuN+ G.
    folder.Write("second.csv", "index,axis-0,axis-1,label\n0,10,10,GFP+\n1,5,5,NeuN+\n2,20,20,NeuN+\n");
    prompts.files.push_back(folder / "second.csv");
    session.ToggleSecondCount();
    ASSERT_NE(session.ShownSecond(), nullptr);
    // The three rows lie exactly on the three markers of cells.txt, and each label is turned into
    // the letter that has this name. So all three match in class too, and Dice is 2 * 3 / (3 + 3)
    // = 1.000. With letters given by order in the file, the pairs would be of two classes.
    EXPECT_EQ(notices.LastNote(), "Second count second.csv · radius 10 px · 3 matched, 0 of two classes, "
                                  "0 only here, 0 only there · Dice 1.000");
}

} // namespace
} // namespace tallyra
