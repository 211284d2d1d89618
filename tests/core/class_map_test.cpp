#include "marker_formats/class_map.h"

#include "base/error.h"
#include "markers/class_names.h"
#include "marker_formats/class_labels.h"
#include "marker_formats/count_conversion.h"
#include "marker_format_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

struct ParseCase {
    const char *name;
    const char *text;
    std::string labels; // the names written, or the message
};

void PrintTo(const ParseCase &c, std::ostream *out) { *out << c.name; }

class ClassMapText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ClassMapText, NamesTheClassesOrIsRefused)
{
    const auto &c = GetParam();
    std::string labels;
    const std::string message = MessageOf([&] { labels = Describe(ClassMap::Parse(c.text).Labels()); });
    EXPECT_EQ(message.empty() ? labels : message, c.labels);
}

const ParseCase kParseCases[] = {
    {"EveryLetter", "R=Ki67+,G=Ki67-,B=1,K=2", "Ki67+|Ki67-|1|2"},
    {"BlanksAroundDropped", " r = Tumor: Positive ,  g=Stroma", "Tumor: Positive|Stroma|-|-"},
    {"ALetterOfSeveralClassesWritesTheFirst", "K=a,K=b", "-|-|-|a"},
    {"ClassOfNoName", "K=", "-|-|-|"},
    {"EqualsInTheName", "R=a=b", "a=b|-|-|-"},
    {"Empty", " ", "no class given; entries are LETTER=CLASS, such as R=Ki67+"},
    {"NoEquals", "R=a,Gb", "'Gb' is not LETTER=CLASS, such as R=Ki67+"},
    {"EmptyEntry", "R=a,", "'' is not LETTER=CLASS, such as R=Ki67+"},
    {"OtherLetter", "X=a", "'X' in 'X=a' is not one of Tallyra's classes R, G, B and K"},
    {"WordForLetter", "Red=a", "'Red' in 'Red=a' is not one of Tallyra's classes R, G, B and K"},
    {"ClassTwice", "R=a,G=a", "class 'a' is given twice"},
};

INSTANTIATE_TEST_SUITE_P(Texts, ClassMapText, ::testing::ValuesIn(kParseCases),
                         [](const auto &info) { return std::string(info.param.name); });

ForeignClass Named(const std::string &name) { return {name, std::nullopt, std::nullopt}; }

ForeignClass Type(int type, const std::string &name) { return {name, type, std::nullopt}; }

struct ResolveCase {
    const char *name;
    const char *map; // empty for the default map
    std::vector<ForeignClass> classes;
    std::vector<std::size_t> markerClasses; // one marker at (i, i) of each
    std::string markers;                    // or the message
    const char *names = "";                 // the lab's class names
};

void PrintTo(const ResolveCase &c, std::ostream *out) { *out << c.name; }

class ClassPlaces : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ClassPlaces, GiveEveryMarkerAClassOrStopNamingTheClass)
{
    const auto &c = GetParam();
    ForeignCount count;
    count.classes = c.classes;
    for (std::size_t i = 0; i < c.markerClasses.size(); ++i)
        count.markers.push_back({c.markerClasses[i], std::int32_t(i), std::int32_t(i)});
    const ClassMap map = *c.map ? ClassMap::Parse(c.map) : ClassMap();
    const ClassNames names = *c.names ? ClassNames::Parse(c.names) : ClassNames();
    std::string markers;
    const std::string message = MessageOf([&] { markers = Describe(TallyraCount(count, map, names).markers); });
    EXPECT_EQ(message.empty() ? markers : message, c.markers);
}

const ResolveCase kResolveCases[] = {
    {"DefaultInOrder", "", {Named("a"), Named("b"), Named("c"), Named("d")}, {3, 2, 1, 0}, "K 0 0;B 1 1;G 2 2;R 3 3;"},
    {"DefaultLettersKeepTheirPlace",
     "",
     {Named("x"), Named("K"), Named("R"), Named("y")},
     {0, 1, 2, 3},
     "G 0 0;K 1 1;R 2 2;B 3 3;"},
    {"DefaultLowerCaseIsAName", "", {Named("k"), Named("r")}, {0, 1}, "R 0 0;G 1 1;"},
    {"DefaultFifthClassStops",
     "",
     {Named("a"), Named("b"), Named("c"), Named("d"), Named("e")},
     {4},
     "'e' has no place among Tallyra's four classes: the first four classes of the file become R, G, B and K, a "
     "class named R, G, B or K keeping its letter; give --classes to say where it goes"},
    {"DefaultFifthClassWithoutMarkersIsNoMatter",
     "",
     {Named("a"), Named("b"), Named("c"), Named("d"), Named("e")},
     {0},
     "R 0 0;"},
    {"DefaultCellCounterByTypeNumber",
     "",
     {Type(3, "Ki67+"), Type(1, "x"), Type(4, "y")},
     {0, 1, 2},
     "B 0 0;R 1 1;K 2 2;"},
    {"DefaultCellCounterTypeFiveStops",
     "",
     {Type(1, "a"), Type(5, "Mitosis")},
     {0, 1},
     "type 5 ('Mitosis') has no place among Tallyra's four classes: Cell Counter's types 1 to 4 become R, G, B "
     "and K; give --classes to say where it goes"},
    {"GivenByName", "R=Ki67+,G=Ki67-", {Named("Ki67-"), Named("Ki67+")}, {0, 1}, "G 0 0;R 1 1;"},
    {"GivenByTypeNumberOrName", "K=5,B=Type 3", {Type(5, "Mitosis"), Type(3, "Type 3")}, {0, 1}, "K 0 0;B 1 1;"},
    {"GivenSeveralToOneLetter", "R=a,R=b", {Named("a"), Named("b")}, {0, 1}, "R 0 0;R 1 1;"},
    {"GivenTheUnclassified", "K=,R=a", {Named(""), Named("a")}, {0, 1}, "K 0 0;R 1 1;"},
    {"GivenLeavesOutAClass", "R=a", {Named("a"), Named("b")}, {0, 1}, "'b' has markers but no place in --classes"},
    {"GivenLeavesOutTheUnclassified", "R=a", {Named("")}, {0}, "(no class) has markers but no place in --classes"},
    {"GivenToTwoLetters",
     "R=1,G=Ki67+",
     {Type(1, "Ki67+")},
     {0},
     "type 1 ('Ki67+') is given to both R and G in --classes"},
    // Files written with the lab's names hold only the classes with
    // markers, in whichever order they come first.
    {"NamedInAnyOrder", "", {Named("double"), Named("NeuN+")}, {0, 1}, "B 0 0;R 1 1;", "R=NeuN+,G=GFP+,B=double"},
    {"NamedBeforeTheOthersTakeTheLettersLeft",
     "",
     {Named("x"), Named("GFP+"), Named("y")},
     {0, 1, 2},
     "R 0 0;G 1 1;B 2 2;",
     "G=GFP+"},
    {"NamedAndItsLetterMeetInOneClass", "", {Named("G"), Named("GFP+")}, {0, 1}, "G 0 0;G 1 1;", "G=GFP+"},
    {"NamesAreExact", "", {Named("gfp+"), Named("GFP+ ")}, {0, 1}, "R 0 0;G 1 1;", "K=GFP+"},
    {"NamedCellCounterTypesTakeTheirNamesLetters",
     "",
     {Type(1, "GFP+"), Type(2, "NeuN+"), Type(3, "Type 3")},
     {0, 1, 2},
     "G 0 0;R 1 1;B 2 2;",
     "R=NeuN+,G=GFP+"},
    {"NamedCellCounterTypeFive", "", {Type(1, "a"), Type(5, "NeuN+")}, {0, 1}, "R 0 0;K 1 1;", "K=NeuN+"},
    {"CellCounterTypeOfANamedLetterStops",
     "",
     {Type(1, "Type 1"), Type(2, "NeuN+")},
     {0, 1},
     "type 1 ('Type 1') would become R, which type 2 ('NeuN+') takes by its name; give --classes to say where it "
     "goes",
     "R=NeuN+"},
    {"CellCounterTypeOfANamedLetterWithoutMarkersIsNoMatter",
     "",
     {Type(1, "Type 1"), Type(2, "NeuN+")},
     {1},
     "R 0 0;",
     "R=NeuN+"},
    {"NamedFifthClassStopsSayingSo",
     "",
     {Named("a"), Named("b"), Named("c"), Named("d"), Named("NeuN+")},
     {3, 4},
     "'d' has no place among Tallyra's four classes: the first four classes of the file become R, G, B and K, a "
     "class named R, G, B or K keeping its letter, a class of the lab's names taking its letter first; give "
     "--classes to say where it goes",
     "R=NeuN+"},
    {"AMapOutranksTheNames", "R=GFP+", {Named("GFP+")}, {0}, "R 0 0;", "G=GFP+"},
};

INSTANTIATE_TEST_SUITE_P(Maps, ClassPlaces, ::testing::ValuesIn(kResolveCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClassLabelsOfACount, AreTheClassesItCameFrom)
{
    ForeignCount count;
    count.classes = {Named("a"), Named("b"), Named("c")};
    count.markers = {{0, 1, 1}, {2, 2, 2}};
    EXPECT_EQ(Describe(TallyraCount(count, {}).labels), "a|b|c|K");
    // R takes two classes and keeps its letter.
    EXPECT_EQ(Describe(TallyraCount(count, ClassMap::Parse("R=a,R=c,G=b")).labels), "R|b|B|K");
}

struct NamedLabelsCase {
    const char *name;
    ClassLabels labels;
    std::string named; // the labels with the lab's names R=NeuN+,G=GFP+,K=dead
};

void PrintTo(const NamedLabelsCase &c, std::ostream *out) { *out << c.name; }

class LabelsWithClassNames : public ::testing::TestWithParam<NamedLabelsCase> {};

// A name of the count's own, from its file or a map, is never renamed.
TEST_P(LabelsWithClassNames, NameOnlyTheClassesNoOneNamed)
{
    const ClassNames names = ClassNames::Parse("R=NeuN+,G=GFP+,K=dead");
    EXPECT_EQ(Describe(WithClassNames(GetParam().labels, names)), GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelsWithClassNames,
    ::testing::Values(NamedLabelsCase{"Letters", LetterLabels(), "NeuN+|GFP+|B|dead"},
                      NamedLabelsCase{"NoneBecomeNames", ClassLabels{}, "NeuN+|GFP+|-|dead"},
                      NamedLabelsCase{"AMapsAndAFilesNamesStay", ClassMap::Parse("R=Ki67+,G=G,K=1").Labels(),
                                      "Ki67+|GFP+|-|1"},
                      NamedLabelsCase{"CellCounterTypesOfNoName",
                                      {Type(1, "Type 1"), Type(7, "Type 2"), std::nullopt, Type(4, "Type 4")},
                                      "NeuN+|Type 2|-|dead"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LabelledCount, StopsAtAMarkerOfAClassWithoutALabel)
{
    ClassLabels labels;
    labels[0] = Named("Ki67+");
    const std::vector<MarkerLine> markers{{MarkerClass::R, 1, 1}, {MarkerClass::B, 2, 2}};
    EXPECT_EQ(MessageOf([&] { LabelledCount(markers, "", labels); }), "class B has markers but no place in --classes");
}

} // namespace
