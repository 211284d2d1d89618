#include "batch/command.h"

#include "batch/comparison_picture.h"
#include "batch/exit_status.h"
#include "batch/marked_picture.h"
#include "batch/marker_reading.h"
#include "batch/photo_reader.h"
#include "batch/picture_arguments.h"
#include "batch/reading_file.h"
#include "batch/table_arguments.h"
#include "batch/usage_error.h"
#include "export/save_commands.h"
#include "markers/count_agreement.h"
#include "markers/marker_figure.h"

#include <array>
#include <climits>
#include <cstdio>
#include <iostream>

namespace tallyra::batch {

namespace {

constexpr Option kRadiusOption{"--radius", "", true};
constexpr Option kPictureOption{"--picture", "", true};
constexpr std::array kOptions{kRadiusOption, kPictureOption, kOutputOption, kSizeOption, kTsvOption};
constexpr int kDefaultRadius = 10;

constexpr std::string_view kHelp = R"(Usage: tallyra-batch compare A.txt B.txt [--radius R] [--tsv]
           [--picture PICTURE -o OUT] [--size POINTSIZE]

Tells how two counts of one picture agree, such as two observers' or one
observer's on two days. Markers of A and B are matched one to one, a pair's
centres at most R pixels apart, whatever their classes: the largest number
of pairs there can be and, among the matchings with that many, one of least
total distance. Prints a row per class and a Total row, as CSV:

  class,A,B,matched,other_class,only_A,only_B,agreement

A and B count the markers of the class in each file; matched, the pairs of
two markers of the class; other_class, the pairs in which the class meets
another (a class disagreement; such a pair shows in both classes' rows and
once in Total); only_A and only_B, the markers left without a partner. The
agreement is 2 x matched / (A + B), from 0 to 1, and 1 when neither file
has a marker of the class. In Total, A = matched + other_class + only_A and
likewise for B.

How: only markers within R of each other can pair, and they fall into
small groups that no pair links (a cell's markers and their neighbours'),
found from a grid of cells R wide, so each marker meets only those around
it. Each group is solved on its own by the Hungarian method, in which
leaving a marker alone costs more than any distance: A's markers join one
at a time, each along the cheapest chain of re-pairings that frees a
partner for it. 65535 against 65535 markers take well under a second; a
radius far beyond the markers' spacing makes large groups and takes longer.

With --picture, also writes OUT as "Save image" writes it: the picture
(read as convert reads it) with the markers of each pair drawn as Tallyra
draws markers, and on top, A's markers without a partner as rings and B's
as crosses, in their class colours. Centres are clamped to the picture.
BMP when OUT ends in .bmp (any case), JPEG otherwise.

Options:
  --radius R          the largest distance of a pair in pixels, 0 or more
                      (default 10)
  --picture PICTURE   the picture counted, to draw on
  -o, --output OUT    the picture to write, with --picture
  --size POINTSIZE    marker size in pixels on OUT, 1 to 4096 (default 20)
  --tsv               tab-separated instead of CSV
  -h, --help          show this help
)";

std::string Share(const Agreement &agreement)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", agreement.Share());
    return text;
}

std::vector<std::string> Row(const std::string &label, const Agreement &a)
{
    return {label,
            std::to_string(a.inA),
            std::to_string(a.inB),
            std::to_string(a.matched),
            std::to_string(a.otherClass),
            std::to_string(a.onlyInA),
            std::to_string(a.onlyInB),
            Share(a)};
}


int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    if (operands.size() != 2)
        throw UsageError("compare takes two marker files, A and B");
    const int radius = arguments.Number(kRadiusOption.name, 0, INT_MAX, kDefaultRadius);
    const auto picturePath = arguments.Value(kPictureOption.name);
    const auto output = arguments.Value(kOutputOption.name);
    if (picturePath.has_value() != output.has_value())
        throw UsageError("options --picture and --output go together");
    const int pointSize =
        arguments.Number(kSizeOption.name, 1, MarkerFigureCache::kMaxSize, MarkerStore::kStartPointSize);

    const MarkerReading reading = MarkerReadingFrom(arguments, picturePath);
    const std::vector<MarkerLine> a = ReadMarkers(operands[0], reading).markers;
    const std::vector<MarkerLine> b = ReadMarkers(operands[1], reading).markers;
    const std::vector<MarkerPair> pairs = MatchMarkers(a, b, radius);
    const CountAgreement agreement = CompareCounts(a, b, pairs);
    TableWriter table(std::cout, TableFormatFrom(arguments));
    table.Row({"class", "A", "B", "matched", "other_class", "only_A", "only_B", "agreement"});
    for (MarkerClass c : kMarkerClasses)
        table.Row(Row(std::string(1, ClassLetter(c)), agreement.classes[std::size_t(ClassIndex(c))]));
    table.Row(Row("Total", agreement.total));

    if (picturePath) {
        Raster photo;
        ReadingFile(*picturePath, [&] { photo = ReadPhoto(*picturePath, DepthScaling::FullRange); });
        MarkedPicture picture(std::move(photo));
        const Scene scene = picture.scene();
        SaveRows(ComparisonPicture(scene, a, b, pairs, pointSize), *output);
    }
    return kDone;
}

} // namespace

const Command &CompareCommand()
{
    static const Command command{"compare", "tell how two counts of one picture agree, marker by marker", kHelp,
                                 kOptions, Run, true};
    return command;
}

} // namespace tallyra::batch
