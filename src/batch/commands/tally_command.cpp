/*
 * Splits the markers of one file by plane, lays the same grid over each plane and prints a row per
 * field, either of the whole field or of the counting frame inside it. Run reads and checks
 * everything and builds all the tallies before it prints the header, so a failure up to then
 * leaves the output empty. Layout carries the choices that shape a row and must be complete before
 * the first row is written. With a frame, the field counts also run into series from which the
 * closing sum, N and CE rows are made.
 */
#include "base/error.h"
#include "stereology/field_tally.h"
#include "stereology/frame_tally.h"
#include "batch/command.h"
#include "batch/counted_area.h"
#include "batch/counted_picture.h"
#include "batch/error_report.h"
#include "batch/marker_reading.h"
#include "batch/photo_reader.h"
#include "batch/picture_arguments.h"
#include "batch/sampling_arguments.h"
#include "batch/table_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>

namespace tallyra::batch {

namespace {

constexpr Option kWidthOption{"--width", "", true};
constexpr Option kHeightOption{"--height", "", true};
constexpr std::array kOptions{kGridOption,  kImageOption, kWidthOption, kHeightOption,    kTsvOption, kFrameOption,
                              kGuardOption, kSsfOption,   kTsfOption,   kPixelSizeOption, kMaskOption};
constexpr std::array kReads{kImageOption, kMaskOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch tally FILE.txt --grid SPACING [--image PICTURE]
           [--width W --height H] [--frame W,H [--guard G] [--ssf X] [--tsf Y]]
           [--pixel-size UM] [--mask MASK.bmp] [--tsv]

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

With --frame, each field counts only the markers of its unbiased counting
frame (Gundersen, J. Microsc. 111 (1977) 219-223): W x H pixels centred in
the field, a square of SPACING even where the picture cuts it off. The
frame's left edge lies (SPACING - W) / 2 pixels, rounded down, right of
the field's left grid line; its top edge (SPACING - H) / 2 below the
field's top grid line. A marker counts when its centre lies inside the frame or on its
top or right edge (the inclusion edges), and not on its left or bottom edge
or their extensions (the exclusion line: the left edge extended up to the
field's top, the right edge extended down to the field's bottom); of the
corners only the top-right counts. Edges lie on pixel centres, so a frame
counts exactly W x H of them. --guard G refuses a frame closer than G
pixels to the field's border. The counts are then Q-, and the table gains
the columns of every input of the estimate:

  ...,total,grid,frame_width,frame_height,guard,asf,ssf,tsf

and three rows after the fields, whose row column says what they hold and
whose column to height columns are empty: "sum", the sum of Q- over the
fields; "N", the optical fractionator's estimate of the number (West,
Slomianka and Gundersen, Anat. Rec. 231 (1991) 482-497),

  N = sum(Q-) x (1/ssf) x (1/asf) x (1/tsf)

where asf is the frame's area over the field's, W x H / SPACING^2, and ssf
and tsf are the section and thickness sampling fractions given; and "CE",
the coefficient of error of sum(Q-) by Gundersen, Jensen, Kieu and Nielsen,
J. Microsc. 193 (1999) 199-211, smoothness class m = 1, over the fields in
the order printed:

  A = sum Qi^2, B = sum Qi Qi+1, C = sum Qi Qi+2
  VarSURS = (3 (A - sum Qi) - 4 B + C) / 240, taken as 0 when negative
  CE = sqrt(sum Qi + VarSURS) / sum Qi

with 4 decimals, and empty where nothing was counted. Each class has its
own N and CE, and so has the total.

A stack's count is tallied plane by plane: the columns z and t (from 1)
come first, and the fields of each plane follow those of the plane
before, by t and then z, for every plane of the stack that --image names,
else for every plane that holds a marker. With --frame, sum, N and CE
take the fields of every plane, as the frames of a disector's sections.

Where the size of a pixel is known, from the TIFF that --image names or
given with --pixel-size, the columns

  ...,area_mm2,density_per_mm2,pixel_size_um,pixel_size_source

close every row: the area counted, the field's or with --frame its
frame's, in mm², the markers per mm² of it, the pixel's size in
micrometres and where it came from (as summary gives them); the sum row's
area is that of all the fields. With --mask, only the area of the mask's
pixels that are not white is counted, and only the markers centred on it.

Options:
  --grid SPACING     the grid spacing in pixels, 1 or more
  --image PICTURE    the picture the markers were counted on
  --width W          the picture's width in pixels, with --height
  --height H         the picture's height in pixels, with --width
  --frame W,H        count with an unbiased frame of W x H pixels per field
  --guard G          the least margin between frame and field, 0 or more
                     (default 0), with --frame
  --ssf X            the section sampling fraction, above 0 and at most 1
                     (default 1), with --frame
  --tsf Y            the thickness sampling fraction, above 0 and at most 1
                     (default 1), with --frame. Fractions that make N of
                     the file's markers too large for a number, as --ssf
                     1e-320 does, are refused
  --pixel-size UM    the size of a pixel in micrometres, above 0: given
                     where the picture states none, or instead of its own
  --mask MASK.bmp    count only the area of the mask's pixels that are not
                     white, and the markers on it
  --tsv              tab-separated instead of CSV
  -h, --help         show this help
)";

// The shortest text that reads back as the same number.
std::string Decimal(double value)
{
    // The shortest form of a double takes at most 24 characters, so 32 are enough and the error
    // result needs no test. to_chars ignores the locale, which keeps the decimal point from
    // becoming a comma in CSV. It writes no terminating zero, hence the end pointer.
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// Every N printed is at most the estimate of all the file's markers; one
// beyond the largest number would be printed as "inf". An empty file is
// judged as one marker, so that such fractions never pass.
void RefuseEndlessEstimate(const SamplingFractions &fractions, std::size_t markers)
{
    const std::uint64_t most = std::max<std::uint64_t>(markers, 1);
    // With --ssf 1e-320, for example, 1/ssf is about 1e320, beyond the largest double of about
    // 1.8e308, so even one marker would give infinity.
    if (std::isfinite(FractionatorNumber(most, fractions)))
        return;
    throw UsageError("the sampling fractions ssf " + Decimal(fractions.ssf) + ", asf " + Decimal(fractions.asf)
                     + " and tsf " + Decimal(fractions.tsf) + " are too small: the estimate N would be infinite for "
                     + (most == 1 ? std::string("one marker") : std::to_string(most) + " markers"));
}

// The smallest picture holding every marker, unless a stray marker makes
// its grid too large to print.
std::pair<std::int64_t, std::int64_t> MarkersExtent(const std::vector<MarkerLine> &markers, int spacing)
{
    // Width and height count pixels from 0: an extent 101 wide means that the furthest marker lies
    // at x 100, which is why the message subtracts 1.
    const auto [width, height] = FieldTally::Extent(markers);
    const std::uint64_t fields = FieldTally::FieldCount(spacing, width, height);
    if (fields > FieldTally::kMostFields)
        throw Error("The markers reach to x " + std::to_string(width - 1) + ", y " + std::to_string(height - 1)
                    + ": a grid of spacing " + std::to_string(spacing) + " over them has " + std::to_string(fields)
                    + " fields, more than " + std::to_string(FieldTally::kMostFields)
                    + "; give the picture with --image, or its size with --width and --height");
    return {width, height};
}

// Takes the size from the first source there is: the picture of --image, then --width and
// --height, then the markers themselves. Giving the size twice is refused, since the two could
// disagree.
std::pair<std::int64_t, std::int64_t> PictureSize(const Arguments &arguments, const std::vector<MarkerLine> &markers,
                                                  int spacing, const std::optional<CountedPicture> &picture)
{
    const bool width = arguments.Has(kWidthOption.name);
    const bool height = arguments.Has(kHeightOption.name);
    // Tested first, so a lone --width or --height is refused with --image as well. From here on
    // `width` being given means that both are.
    if (width != height)
        throw UsageError("options --width and --height go together");
    if (picture) {
        if (width)
            throw UsageError("option --image gives the size; --width and --height cannot be given with it");
        return {picture->width, picture->height};
    }
    if (width)
        return {arguments.Number(kWidthOption.name, 1, INT_MAX, 0),
                arguments.Number(kHeightOption.name, 1, INT_MAX, 0)};
    // Uses all the markers of the file, those off the mask included, so adding --mask does not
    // change the fields that are printed.
    return MarkersExtent(markers, spacing);
}

// Writes four decimals, so 0.25 becomes "0.2500". No value gives an empty cell, because a
// coefficient of error relative to a sum of nothing does not exist.
std::string Ce(std::optional<double> ce)
{
    if (!ce)
        return {};
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.4f", *ce);
    return text.data();
}

// How the rows are laid out: the plane columns of a stack's count, the
// inputs of the frame's estimate, and the figures per area.
struct Layout {
    // Whether the rows begin with z and t. Run can set it only after the markers are split by
    // plane, and the header, the field rows and the closing rows must all follow it.
    bool planes = false;
    // The ready-made cells of the frame's inputs, the same on each row. Empty without a frame, so
    // that inserting them then adds nothing.
    std::vector<std::string> inputs;
    std::optional<PixelSize> pixelSize;
    // Points to the optional in Run and does not own it. The pointer must be set before PixelsOf
    // is called, which dereferences it without a test; that there is no mask is told by the
    // optional being empty, not by a null pointer.
    const std::optional<CountedArea> *mask = nullptr;
    std::optional<CountingFrame> frame;
};

// The pixels a field's count covers: the field, or its frame, or what the
// mask marks of either.
double PixelsOf(const GridField &field, const Layout &layout)
{
    // The rectangle is half open: x0 and y0 are the first pixels inside, x1 and y1 the first ones
    // beyond, so the differences are its width and height.
    std::int64_t x0 = field.left, y0 = field.top, x1 = field.left + field.width, y1 = field.top + field.height;
    // The frame is placed from the grid lines and not from the field's own width and height, which
    // are smaller where the picture cuts the field off. The frame keeps its full size there.
    if (layout.frame) {
        // A frame counts the pixel centres x in (left, right], y in [top, bottom).
        x0 = field.column * layout.frame->Spacing() + layout.frame->OffsetX() + 1;
        // No 1 is added here, because the top edge counts and the left edge does not. At spacing
        // 100 with a frame of 50 x 50, the offsets are 25, so in the field of column 2 and row 2,
        // counted from 0, the frame covers x 226 to 275 and y 225 to 274, 50 pixels each way.
        y0 = field.row * layout.frame->Spacing() + layout.frame->OffsetY();
        x1 = x0 + layout.frame->Width();
        y1 = y0 + layout.frame->Height();
    }
    // The first dereference reaches the optional, whose own test tells whether there is a mask. A
    // field wholly off the mask can thus have an area of 0.
    if (*layout.mask)
        return double((*layout.mask)->PixelsWithin(x0, y0, x1, y1));
    return double(x1 - x0) * double(y1 - y0);
}

// `pixels` is PixelsOf(field, layout).
void WriteFieldRow(TableWriter &table, const std::optional<MarkerPlane> &plane, const GridField &field,
                   const Layout &layout, double pixels)
{
    // The cells must come in the order of the header that Run builds: plane, field, counts, inputs
    // of the frame, figures per area.
    std::vector<std::string> row;
    if (plane)
        row = {std::to_string(std::int64_t(plane->z) + 1), std::to_string(std::int64_t(plane->t) + 1)};
    // Field rows and columns are numbered from 0 inside the program and from 1 in the table, while
    // left and top stay pixel positions from 0.
    row.insert(row.end(), {std::to_string(field.row + 1), std::to_string(field.column + 1), std::to_string(field.left),
                           std::to_string(field.top), std::to_string(field.width), std::to_string(field.height)});
    AppendClassCounts(row, field.counts);
    row.insert(row.end(), layout.inputs.begin(), layout.inputs.end());
    if (layout.pixelSize) {
        const std::vector<std::string> density = DensityCells(TotalOf(field.counts), pixels, *layout.pixelSize);
        row.insert(row.end(), density.begin(), density.end());
    }
    table.Row(row);
}

// The markers of each plane that takes rows, by t and then z.
using PlaneMarkers = std::map<MarkerPlane, std::vector<MarkerLine>>;

// Splits the markers by plane and settles which planes are printed. The result is never empty.
PlaneMarkers ByPlane(const std::vector<MarkerLine> &markers, const std::optional<CountedPicture> &picture,
                     const std::optional<CountedArea> &mask)
{
    PlaneMarkers planes;
    if (picture) {
        // The bare subscript is there for its effect: it creates an empty list for each plane of
        // the stack, so that a plane without markers still prints its fields with zeros.
        for (std::int64_t t = 0; t < picture->stack.frames; ++t)
            for (std::int64_t z = 0; z < picture->stack.slices; ++z)
                planes[{std::int32_t(z), std::int32_t(t)}];
    }
    // Markers off the mask are dropped here, before any tally sees them. A marker on a plane
    // outside the stack adds that plane to the map instead of being lost.
    for (const MarkerLine &m : markers)
        if (!mask || mask->Holds(m.x, m.y))
            planes[m.plane].push_back(m);
    // Happens for an empty file, or one with all its markers off the mask, when no picture is
    // given. One default plane keeps the grid in the output and lets Run look at the first plane
    // without a test.
    if (planes.empty())
        planes[MarkerPlane{}];
    return planes;
}

// The tallies of each plane, made before anything is printed: one that
// cannot be made prints nothing.
template <typename Tally, typename By>
std::vector<std::pair<MarkerPlane, Tally>> Tallies(const PlaneMarkers &planes, const By &by, std::int64_t width,
                                                   std::int64_t height)
{
    // `by` is what the tally divides the picture by: the spacing for a FieldTally, the counting
    // frame for a FrameTally. The planes keep the order of the map, which becomes the order of the
    // printed rows.
    std::vector<std::pair<MarkerPlane, Tally>> tallies;
    tallies.reserve(planes.size());
    for (const auto &[plane, markers] : planes)
        tallies.emplace_back(plane, Tally(by, width, height, markers));
    return tallies;
}

// The fields' Q- and the estimate from them, each row closed by the inputs.
void WriteFrameTable(TableWriter &table, const std::vector<std::pair<MarkerPlane, FrameTally>> &tallies,
                     const SamplingFractions &fractions, const Layout &layout)
{
    // Places 0 to 3 of `series` are the classes and place 4 is their total, the same order as the
    // count columns.
    constexpr std::size_t kTotal = 4;
    // The series are not restarted between planes: the fields of all planes form one sequence. CE
    // is built from the products of neighbouring counts, so the order in which fields are added
    // changes its value and must stay the printed order.
    std::array<SystematicSeries, kTotal + 1> series;
    double pixels = 0;
    for (const auto &[plane, tally] : tallies) {
        // `at` gives the structured binding a plain name, as not every compiler lets a lambda
        // capture a binding directly.
        tally.ForEachField([&, &at = plane](const GridField &field) {
            const double fieldPixels = PixelsOf(field, layout);
            WriteFieldRow(table, layout.planes ? std::optional(at) : std::nullopt, field, layout, fieldPixels);
            pixels += fieldPixels;
            for (std::size_t c = 0; c < kTotal; ++c)
                series[c].Add(field.counts[c]);
            // The total needs a series of its own. Its sum could be had by adding up the classes,
            // but its CE cannot be derived from theirs.
            series[kTotal].Add(TotalOf(field.counts));
        });
    }
    // Fills the columns before the counts: two empty cells for z and t where they are shown, the
    // label under "row", then five empty cells for column, left, top, width and height.
    const auto labelled = [&layout](const char *label) {
        std::vector<std::string> row(layout.planes ? 2 : 0);
        row.emplace_back(label);
        row.insert(row.end(), 5, std::string());
        return row;
    };
    std::vector<std::string> sums = labelled("sum"), numbers = labelled("N"), errors = labelled("CE");
    // Each pass adds one cell to all three rows. As an example of N, a sum of 40 with ssf 0.1, asf
    // 0.25 and tsf 0.5 gives 40 x 10 x 4 x 2 = 3200.
    for (const SystematicSeries &counts : series) {
        sums.push_back(std::to_string(counts.Sum()));
        numbers.push_back(Decimal(FractionatorNumber(counts.Sum(), fractions)));
        errors.push_back(Ce(counts.Ce()));
    }
    // The loop goes over pointers so that the rows are changed in place and the sum row can be
    // told from the others by its address.
    for (auto *row : {&sums, &numbers, &errors}) {
        row->insert(row->end(), layout.inputs.begin(), layout.inputs.end());
        if (layout.pixelSize) {
            // Only the sum is of an area; N and CE state the pixel size alone.
            const std::vector<std::string> density = row == &sums
                                                         ? DensityCells(series[kTotal].Sum(), pixels, *layout.pixelSize)
                                                         : DensityCells(0, std::nullopt, *layout.pixelSize);
            row->insert(row->end(), density.begin(), density.end());
        }
        table.Row(*row);
    }
}

// The steps depend on each other: the picture gives the stack needed to read the markers, the
// markers may give the size of the grid, and both decide the planes.
int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    if (operands.size() != 1)
        throw UsageError("tally takes one marker file");
    arguments.Required(kGridOption.name);
    const int spacing = arguments.Number(kGridOption.name, 1, INT_MAX, 0);
    // The frame comes before the fractions because asf is worked out from it. The fractions exist
    // exactly when the frame does, so testing either one is enough before using both.
    const std::optional<CountingFrame> frame = CountingFrameFrom(arguments, spacing);
    const std::optional<SamplingFractions> fractions =
        frame ? std::optional(SamplingFractionsFrom(arguments, *frame)) : std::nullopt;
    std::optional<CountedPicture> picture;
    if (const auto image = arguments.Value(kImageOption.name))
        NamingFile(*image, [&] { picture = ReadCountedPicture(*image); });
    Layout layout;
    layout.pixelSize = PixelSizeFrom(arguments, picture ? picture->pixelSize : std::nullopt);
    // Must live as long as `layout`, which keeps a pointer to it; do not move it into an inner
    // scope.
    const std::optional<CountedArea> mask = CountedAreaFrom(arguments);
    if (mask && !layout.pixelSize)
        throw UsageError("--mask gives the area, which needs the size of a pixel: give --pixel-size, or --image of "
                         "a picture that states it");
    layout.mask = &mask;
    layout.frame = frame;
    MarkerReading reading = MarkerReadingFrom(arguments, arguments.Value(kImageOption.name));
    // Set before the file is read, since the reading uses the stack to turn image numbers into
    // planes.
    if (picture)
        reading.stack = picture->stack;
    const std::vector<MarkerLine> markers = ReadMarkers(operands[0], reading).markers;
    // Judged by all the markers of the file, before the mask takes any away, so the same fractions
    // are accepted or refused with and without a mask.
    if (fractions)
        RefuseEndlessEstimate(*fractions, markers.size());
    const auto [width, height] = PictureSize(arguments, markers, spacing, picture);
    const PlaneMarkers planes = ByPlane(markers, picture, mask);
    // The plane columns appear when there are several planes, and also when the markers lie on a
    // single plane that is not flat, so that its place in the stack is not lost.
    layout.planes = planes.size() > 1 || !planes.begin()->first.Flat()
                    || (picture && picture->stack.slices * picture->stack.frames > 1);

    // One of the two lists is filled and the other stays empty, so the field loop further down
    // prints nothing when there is a frame.
    std::vector<std::pair<MarkerPlane, FieldTally>> fieldTallies;
    std::vector<std::pair<MarkerPlane, FrameTally>> frameTallies;
    if (frame)
        frameTallies = Tallies<FrameTally>(planes, *frame, width, height);
    else
        fieldTallies = Tallies<FieldTally>(planes, spacing, width, height);

    TableWriter table(std::cout, TableFormatFrom(arguments));
    std::vector<std::string> header{"row", "column", "left", "top", "width", "height", "R", "G", "B", "K", "total"};
    // Inserted at the front, matching the two cells that the field rows and the closing rows begin
    // with when `planes` is set.
    if (layout.planes)
        header.insert(header.begin(), {"z", "t"});
    if (frame) {
        header.insert(header.end(), {"grid", "frame_width", "frame_height", "guard", "asf", "ssf", "tsf"});
        // These seven cells stand under the seven headings just added, in the same order. They
        // must be in place before the first row is written, because the rows copy them as they
        // are. A frame of 50 x 50 at spacing 100 shows asf as 0.25.
        layout.inputs = {std::to_string(spacing),         std::to_string(frame->Width()),
                         std::to_string(frame->Height()), std::to_string(frame->Guard()),
                         Decimal(fractions->asf),         Decimal(fractions->ssf),
                         Decimal(fractions->tsf)};
    }
    if (layout.pixelSize)
        header.insert(header.end(), kDensityColumns.begin(), kDensityColumns.end());
    table.Row(header);
    for (const auto &[plane, tally] : fieldTallies) {
        tally.ForEachField([&, &at = plane](const GridField &field) {
            WriteFieldRow(table, layout.planes ? std::optional(at) : std::nullopt, field, layout,
                          PixelsOf(field, layout));
        });
    }
    // Writes the field rows of the frame as well as the three closing rows, since the sums are
    // gathered while the fields are printed.
    if (frame)
        WriteFrameTable(table, frameTallies, *fractions, layout);
    return kDone;
}

} // namespace

const CommandDefinition kTallyCommand{
    .help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true, .reads = kReads};

} // namespace tallyra::batch
