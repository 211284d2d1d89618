/*
 * Turns the operands into a list of rows to make, reads the marker file behind each row into
 * counts per class and plane, and writes the rows and their running totals as a table. An error
 * while reading one marker file stays in that row, whereas bad options, or an --image that cannot
 * be read, end the command before the header is written. The header and each row are built cell by
 * cell in separate places, so a column added to one must be added to the other at the same
 * position. The pixel size decides for the whole table whether the area columns exist.
 */
#include "base/error.h"
#include "markers/class_names.h"
#include "series/count_file.h"
#include "series/picture_series.h"
#include "marker_formats/marker_file_reading.h"
#include "batch/command.h"
#include "batch/counted_area.h"
#include "batch/counted_picture.h"
#include "batch/marker_reading.h"
#include "batch/output_guard.h"
#include "batch/picture_arguments.h"
#include "batch/progress_line.h"
#include "batch/table_writer.h"

#include <array>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace tallyra::batch {

namespace {

constexpr Option kNamedColumnsOption{"--named-columns", "", false};
constexpr Option kPlanesOption{"--planes", "", false};
constexpr std::array kOptions{kTsvOption,   kNamedColumnsOption, kPlanesOption,
                              kImageOption, kPixelSizeOption,    kMaskOption};
constexpr std::array kReads{kImageOption, kMaskOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch summary [--tsv] [--named-columns] [--planes]
           [--image PICTURE] [--pixel-size UM] [--mask MASK.bmp]
           FILE.txt|FOLDER...

Counts the markers of marker files. Prints a header row, one row per file
and a Total row, as CSV on standard output:

  file,image,R,G,B,K,total,error

image is the path on the file's first line (after "; "), or the picture
that another program's file names. The counts come from the marker lines,
not from the header, and have no upper limit. A file that
cannot be read shows its error message, with its counts left empty and out
of the totals, and makes the exit status 1; the other files are still read.

A FOLDER gives one row per picture in it (.bmp, .jpg, .jpeg, .tif, .tiff,
.png, in natural name order: img2 before img10) with the counts of the
picture's count file beside it; image is then the picture's path. The count
file of NAME.EXT is NAME.txt, or NAME.EXT.txt where NAME.txt holds another
file, or NAME.EXT.tallyra.txt where both do. A file is a picture's count when
it is a marker text file whose first line names a picture of the same file
name (the folders may differ) or none. A picture without one shows "not
counted" in the error column, with its counts left empty, and names a file
passed over ("not counted: cells.txt beside it is not its count"); that alone
does not change the exit status. A file named tallyra-classes.txt names
the classes and is no count: it takes no row, so counts/*.txt may take it
in.

The counts of a stack count the markers of all its planes. With --planes,
the columns z and t (from 1) follow image, empty in the file's row, and
each file's row is followed by one row per plane: every plane of the stack
that --image names, else every plane that holds a marker, by t and then z.

Where the size of a pixel is known, from the TIFF that --image names (its
ImageJ or OME metadata, or resolution tags in centimetres) or given with
--pixel-size, the columns

  area_mm2,density_per_mm2,pixel_size_um,pixel_size_source

come before error: the area counted in mm², the markers per mm² of it,
the pixel's size in micrometres (across x down where they differ) and
where it came from: ImageJ metadata, OME metadata, TIFF resolution
(pixels per cm), or given. The area is the picture's, one plane's for
a stack's count and for each plane's row, the cells of a section's planes
lying over one area: --image's, else the picture the row names or lies
beside where it can be read; empty where none can. With --mask, the area
is the mask's pixels that are not white, and only the markers centred on
them are counted, in every column. The Total row's area is that of the
rows above it that have one.

Options:
  --tsv            tab-separated instead of CSV; tab, CR, LF and backslash
                   inside a field are written as \t, \r, \n and \\
  --named-columns  head the columns R, G, B and K with the lab's names of
                   the classes (--class-names, or the tallyra-classes.txt
                   beside the first FILE or in the first FOLDER), such as
                   file,image,NeuN+,GFP+,double,K,total,error; a class of no
                   name keeps its letter
  --planes         a row for each plane of a stack's count too
  --image PICTURE  the picture counted, for its size, its stack (Cell
                   Counter's MarkerZ numbers its images) and its pixel size
  --pixel-size UM  the size of a pixel in micrometres, above 0: given where
                   the picture states none, or instead of the one it states
  --mask MASK.bmp  count the area of the mask's pixels that are not white,
                   and the markers on it
  -h, --help       show this help
)";

using Counts = std::array<std::uint64_t, 4>;

// What a marker file holds: the picture it names (the image path of a
// marker text file's first line) and the markers of each class on each
// plane, counted from the markers themselves (a header's counts are not
// read), without the marker store's limit.
struct MarkerFileSummary {
    // Filled even when the reading failed, so that the error row can still show the picture if its
    // name was read before the error.
    std::string image;
    // Holds just the planes on which at least one marker was counted, with four counts each,
    // indexed by ClassIndex. A plane without markers is absent rather than zero, so look it up
    // with find and treat a miss as zeros.
    std::map<MarkerPlane, Counts> planes;
    // The message of the error that stopped the reading, with no counts;
    // empty when the file was read to its end.
    std::string error;

    // Adds the planes up class by class: a plane with {3, 0, 1, 0} and another with {2, 5, 0, 0}
    // give {5, 5, 1, 0}. With no planes, as for an empty file, the result is four zeros.
    Counts All() const
    {
        Counts all{};
        for (const auto &[plane, counts] : planes)
            for (std::size_t c = 0; c < all.size(); ++c)
                all[c] += counts[c];
        return all;
    }
};

// Reads one marker file and counts its markers, leaving out those off `area` when there is one. An
// Error thrown while reading or counting does not leave this function: it comes back as the
// message in `error`, which the caller must test before using the counts.
MarkerFileSummary SummariseMarkerFile(const std::string &path, const MarkerReading &reading,
                                      const std::optional<CountedArea> &area)
{
    MarkerFileSummary summary;
    // Declared outside the try block so that what was read before an error, the picture's name
    // above all, is still there for the result.
    MarkerFileContent content;
    try {
        ReadMarkerFileInto(path, reading, content);
        WarnOfSlicesAsZ(path, content, reading);
        // The mask is tested before the map is touched, so a plane whose markers all lie off the
        // mask gets no entry. For a marker that passes, operator[] creates the plane's counts as
        // zeros on first use.
        for (const MarkerLine &m : content.markers)
            if (!area || area->Holds(m.x, m.y))
                ++summary.planes[m.plane][std::size_t(ClassIndex(m.markerClass))];
    } catch (const Error &e) {
        // A count cut short by an error would pass for the file's count.
        summary.error = e.what();
        summary.planes.clear();
    }
    summary.image = content.image;
    return summary;
}

// How the rows give their counts per area: the pixel size, and the area
// counted where the mask or the picture tells it.
struct Calibration {
    // Needed for the area columns at all: Run makes a Calibration once a pixel size is known, and
    // without one the table has no such columns. The other two members may be empty.
    PixelSize size;
    std::optional<CountedArea> mask;
    std::optional<CountedPicture> picture;

    // The pixels counted of the row of `picture`, the picture the row
    // names or lies beside, read only where nothing else tells them.
    std::optional<double> PixelsOf(const std::string &rowPicture) const
    {
        // The mask comes first because it also decides which markers are counted; dividing those
        // by the whole picture's area would make the density too low.
        if (mask)
            return double(mask->Pixels());
        // Both sides are converted before multiplying, so a large picture cannot overflow an
        // integer type.
        if (picture)
            return double(picture->width) * double(picture->height);
        // The overload with an error code does not throw, so a path that is missing or out of
        // reach simply has no area. The name often comes from inside a marker file, where the
        // picture may have been moved since.
        std::error_code error;
        if (rowPicture.empty() || !std::filesystem::is_regular_file(rowPicture, error))
            return std::nullopt;
        // A picture that cannot be read costs the row its area and not its counts, which do not
        // depend on the picture.
        try {
            const CountedPicture read = ReadCountedPicture(rowPicture);
            return double(read.width) * double(read.height);
        } catch (const Error &) {
            return std::nullopt;
        }
    }
};

// One row to make: a marker file named, or a picture of a folder named and
// the count file beside it, or why it has none.
struct Entry {
    // Takes one of three shapes: a file alone for an operand that is no folder, file and picture
    // for a counted picture, or picture and `notCounted` for one without a count. An empty `file`
    // is what Run tests to know that there is nothing to read.
    std::string file;
    std::string picture;
    std::string notCounted;
};

// Makes the text for the error column of a picture without a count. Just the file name of the file
// passed over is given, as the row's image cell already shows the picture's path.
std::string NotCounted(const CountFile &count)
{
    std::string note = "not counted";
    if (!count.passedOver.empty())
        note += ": " + count.passedOver.filename().string() + " beside it is not its count";
    return note;
}

// Expands the operands in the order given. Nothing removes duplicates, so a file named twice takes
// two rows and is added to the totals twice.
std::vector<Entry> EntriesOf(const std::vector<std::string> &operands)
{
    std::vector<Entry> entries;
    for (const std::string &operand : operands) {
        if (IsClassNamesFile(operand))
            continue;
        // A path that does not exist is no directory either, so it becomes an ordinary file entry
        // and its failure is reported in its own row instead of stopping the other files.
        std::error_code error;
        if (!std::filesystem::is_directory(operand, error)) {
            entries.push_back({operand, {}, {}});
            continue;
        }
        const PictureSeries series = PictureSeries::OfFolder(operand);
        // The folder is walked by its pictures, each giving exactly one entry. A marker file in
        // the folder that belongs to none of them therefore takes no row.
        for (std::size_t i = 0; i < series.size(); ++i) {
            const CountFile count = CountFileOf(series.at(i));
            if (count.counted)
                entries.push_back({count.path.string(), series.at(i).string(), {}});
            else
                entries.push_back({{}, series.at(i).string(), NotCounted(count)});
        }
    }
    return entries;
}

// The planes that take rows of their own: every plane of the stack where
// it is known, else those that hold markers.
std::vector<MarkerPlane> PlanesOfRows(const MarkerFileSummary &summary, const std::optional<CountedPicture> &picture)
{
    // A set both removes duplicates between the two sources below and puts the planes in the order
    // of MarkerPlane, whatever order they are inserted in.
    std::set<MarkerPlane> planes;
    if (picture) {
        for (std::int64_t t = 0; t < picture->stack.frames; ++t)
            for (std::int64_t z = 0; z < picture->stack.slices; ++z)
                planes.insert({std::int32_t(z), std::int32_t(t)});
    }
    // Added even when the stack is known, because a file may hold markers on a plane outside it.
    // Without this the plane rows would add up to less than the file's own row.
    for (const auto &[plane, counts] : summary.planes)
        planes.insert(plane);
    return {planes.begin(), planes.end()};
}

// Checks the options and reads what is common to all rows first, then writes one entry at a time,
// so that a long run shows its rows as they are made.
int Run(const Arguments &arguments)
{
    if (arguments.Operands().empty())
        throw UsageError("no marker file given");
    const std::vector<Entry> entries = EntriesOf(arguments.Operands());
    // Gathers the count files that were found through a folder. The command line does not name
    // them, so they are handed over separately, before any output is written.
    std::vector<std::string> found;
    for (const Entry &entry : entries)
        if (!entry.picture.empty())
            found.push_back(entry.file);
    RefuseOutputsOverFound(found);
    std::optional<CountedPicture> picture;
    if (const auto image = arguments.Value(kImageOption.name))
        NamingFile(*image, [&] { picture = ReadCountedPicture(*image); });
    // Without a pixel size no area can be given in mm², so --mask alone is refused here rather
    // than ignored. The mask is loaded in the first branch, once the size is known.
    std::optional<Calibration> calibration;
    if (const auto size = PixelSizeFrom(arguments, picture ? picture->pixelSize : std::nullopt))
        calibration = Calibration{*size, CountedAreaFrom(arguments), picture};
    else if (arguments.Has(kMaskOption.name))
        throw UsageError("--mask gives the area, which needs the size of a pixel: give --pixel-size, or --image of "
                         "a picture that states it");
    // Shared by all rows. A stack set here from --image applies to each file, and a row looks for
    // a stack of its own only when this one is empty.
    MarkerReading reading = MarkerReadingFrom(arguments);
    if (picture)
        reading.stack = picture->stack;
    const bool byPlane = arguments.Has(kPlanesOption.name);

    // Made after the option checks, so that a usage error found above leaves standard output
    // empty.
    TableWriter table(std::cout, TableFormatFrom(arguments));
    std::vector<std::string> header{"file", "image"};
    if (byPlane)
        header.insert(header.end(), {"z", "t"});
    for (MarkerClass c : kMarkerClasses)
        header.push_back(arguments.Has(kNamedColumnsOption.name) ? reading.names.NameOf(c)
                                                                 : std::string(1, ClassLetter(c)));
    header.emplace_back("total");
    if (calibration)
        header.insert(header.end(), kDensityColumns.begin(), kDensityColumns.end());
    header.emplace_back("error");
    table.Row(header);

    // A row of counts, with its plane where it has one, its figures per
    // area and its error.
    const auto row = [&](std::vector<std::string> cells, const std::optional<MarkerPlane> &plane, const Counts *counts,
                         std::optional<double> pixels, const std::string &error) {
        // The plane cells follow file and image, as in the header. Planes are numbered from 0
        // inside the program and from 1 in the table; the widening to 64 bits keeps the added 1
        // from overflowing. A row without a plane still needs two empty cells to keep later
        // columns in place.
        if (byPlane) {
            cells.push_back(plane ? std::to_string(std::int64_t(plane->z) + 1) : std::string());
            cells.push_back(plane ? std::to_string(std::int64_t(plane->t) + 1) : std::string());
        }
        // A null `counts` means not known, which is shown as empty cells and not as zeros. The
        // five cells stand for the four classes and their total.
        if (counts)
            AppendClassCounts(cells, *counts);
        else
            cells.insert(cells.end(), 5, std::string());
        if (calibration) {
            if (counts) {
                const std::vector<std::string> density = DensityCells(TotalOf(*counts), pixels, calibration->size);
                cells.insert(cells.end(), density.begin(), density.end());
            } else {
                cells.insert(cells.end(), kDensityColumns.size(), std::string());
            }
        }
        cells.push_back(error);
        table.Row(cells);
    };

    Counts totals{};
    std::optional<double> totalPixels = 0.0;
    bool failed = false;
    ProgressLine progress("summary", entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        MarkerFileSummary summary;
        // A copy for each row, so that the stack found for one picture is not carried over to the
        // next.
        MarkerReading rowReading = reading;
        if (!rowReading.stack && !entry.picture.empty()) {
            try {
                rowReading.stack = StackAt(entry.picture);
            } catch (const Error &) {
                // The row's error tells of the count; a picture that does
                // not open leaves MarkerZ as z.
            }
        }
        // Putting the note in `error` sends an uncounted picture down the same path as an
        // unreadable file; the two are told apart below by whether `file` is empty.
        if (entry.file.empty())
            summary.error = entry.notCounted;
        else
            summary = SummariseMarkerFile(entry.file, rowReading, calibration ? calibration->mask : std::nullopt);
        // For a folder's row the picture found there wins over the one its count file names, which
        // may lie in another folder. The area below is looked up by this same path.
        const std::string image = entry.picture.empty() ? summary.image : entry.picture;
        const std::vector<std::string> named{entry.file, image};
        if (!summary.error.empty()) {
            row(named, std::nullopt, nullptr, std::nullopt, summary.error);
            // A picture with no count is an expected state and leaves the exit status alone; a
            // file that was there but failed sets it. The `continue` further down keeps both out
            // of the totals.
            failed = failed || !entry.file.empty();
            progress.Done(i + 1);
            continue;
        }
        const Counts all = summary.All();
        // Worked out once and used for the file's row and all its plane rows, as the planes lie
        // over the same area. This may open the picture, so it should not move into the plane
        // loop.
        const std::optional<double> pixels = calibration ? calibration->PixelsOf(image) : std::nullopt;
        row(named, std::nullopt, &all, pixels, {});
        if (byPlane) {
            for (const MarkerPlane &plane : PlanesOfRows(summary, picture)) {
                // A plane of the stack that holds no marker was looked at and found empty, so it
                // gets zeros and not empty cells.
                const auto counted = summary.planes.find(plane);
                const Counts none{};
                row(named, plane, counted == summary.planes.end() ? &none : &counted->second, pixels, {});
            }
        }
        // Adds the file's sum alone. The plane rows are parts of that sum, so adding them too
        // would count each marker twice: planes of 3 and 2 markers add 5 to the total.
        for (std::size_t c = 0; c < totals.size(); ++c)
            totals[c] += all[c];
        totalPixels = pixels && totalPixels ? std::optional(*totalPixels + *pixels) : std::nullopt;
        progress.Done(i + 1);
    }
    // Written even when there were no entries or all of them failed, in which case the counts are
    // zeros.
    row({"Total", ""}, std::nullopt, &totals, totalPixels, {});
    return failed ? kInputFailed : kDone;
}

} // namespace

const CommandDefinition kSummaryCommand{
    .help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true, .reads = kReads};

} // namespace tallyra::batch
