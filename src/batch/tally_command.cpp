#include "batch/command.h"

#include "batch/class_count_columns.h"
#include "batch/exit_status.h"
#include "batch/marker_reading.h"
#include "batch/photo_reader.h"
#include "batch/picture_arguments.h"
#include "batch/reading_file.h"
#include "batch/table_arguments.h"
#include "batch/usage_error.h"
#include "base/error.h"
#include "markers/field_tally.h"

#include <array>
#include <climits>
#include <iostream>
#include <string>

namespace tallyra::batch {

namespace {

constexpr Option kWidthOption{"--width", "", true};
constexpr Option kHeightOption{"--height", "", true};
constexpr std::array kOptions{kGridOption, kImageOption, kWidthOption, kHeightOption, kTsvOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch tally FILE.txt --grid SPACING [--image PICTURE]
           [--width W --height H] [--tsv]

Counts the markers of a marker text file field by field of the grid that
Tallyra draws at SPACING: lines at every multiple of SPACING from the
picture's top-left corner. Prints one row per field, in reading order (left
to right, then top to bottom), empty fields included, as CSV:

  row,column,left,top,width,height,R,G,B,K,total

row and column count from 1; left, top, width and height are the field's
rectangle in picture pixels, narrower at the right and bottom edges. A
marker on a grid line counts in the field to its right or below it; one on
the picture's right or bottom edge in the last field. Markers are placed as
"Import markers from text" places them, centres clamped to the picture,
with no limit on their number.

The picture's size gives the fields: PICTURE's (read as convert reads it),
or W x H, or else the smallest picture that holds every marker. At most
16777216 fields are printed (a 50-megapixel picture at spacing 2 has 12.5
million): beyond that, tally prints nothing and fails, so that a stray
marker far off the picture cannot ask for rows without end.

Options:
  --grid SPACING     the grid spacing in pixels, 1 or more
  --image PICTURE    the picture the markers were counted on
  --width W          the picture's width in pixels, with --height
  --height H         the picture's height in pixels, with --width
  --tsv              tab-separated instead of CSV
  -h, --help         show this help
)";

// The smallest picture holding every marker, unless a stray marker makes
// its grid too large to print.
std::pair<std::int64_t, std::int64_t> MarkersExtent(const std::vector<MarkerLine> &markers, int spacing)
{
    const auto [width, height] = FieldTally::Extent(markers);
    const std::uint64_t fields = FieldTally::FieldCount(spacing, width, height);
    if (fields > FieldTally::kMostFields)
        throw Error("The markers reach to x " + std::to_string(width - 1) + ", y " + std::to_string(height - 1)
                    + ": a grid of spacing " + std::to_string(spacing) + " over them has " + std::to_string(fields)
                    + " fields, more than " + std::to_string(FieldTally::kMostFields)
                    + "; give the picture with --image, or its size with --width and --height");
    return {width, height};
}

std::pair<std::int64_t, std::int64_t> PictureSize(const Arguments &arguments,
                                                  const std::vector<MarkerLine> &markers, int spacing)
{
    const bool width = arguments.Has(kWidthOption.name);
    const bool height = arguments.Has(kHeightOption.name);
    if (width != height)
        throw UsageError("options --width and --height go together");
    if (const auto image = arguments.Value(kImageOption.name)) {
        if (width)
            throw UsageError("option --image gives the size; --width and --height cannot be given with it");
        Raster photo;
        ReadingFile(*image, [&] { photo = ReadPhoto(*image, DepthScaling::FullRange); });
        return {photo.width(), photo.height()};
    }
    if (width)
        return {arguments.Number(kWidthOption.name, 1, INT_MAX, 0), arguments.Number(kHeightOption.name, 1, INT_MAX, 0)};
    return MarkersExtent(markers, spacing);
}

int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    if (operands.size() != 1)
        throw UsageError("tally takes one marker file");
    arguments.Required(kGridOption.name);
    const int spacing = arguments.Number(kGridOption.name, 1, INT_MAX, 0);
    const MarkerReading reading = MarkerReadingFrom(arguments, arguments.Value(kImageOption.name));
    const std::vector<MarkerLine> markers = ReadMarkers(operands[0], reading).markers;
    const auto [width, height] = PictureSize(arguments, markers, spacing);
    const FieldTally tally(spacing, width, height, markers);

    TableWriter table(std::cout, TableFormatFrom(arguments));
    table.Row({"row", "column", "left", "top", "width", "height", "R", "G", "B", "K", "total"});
    tally.ForEachField([&table](const GridField &field) {
        std::vector<std::string> row{std::to_string(field.row + 1), std::to_string(field.column + 1),
                                     std::to_string(field.left), std::to_string(field.top),
                                     std::to_string(field.width), std::to_string(field.height)};
        AppendClassCounts(row, field.counts);
        table.Row(row);
    });
    return kDone;
}

} // namespace

const Command &TallyCommand()
{
    static const Command command{"tally", "count the markers of a file field by field of the grid", kHelp, kOptions,
                                 Run, true};
    return command;
}

} // namespace tallyra::batch
