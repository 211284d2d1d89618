#include "base/error.h"
#include "markers/class_names.h"
#include "series/count_file.h"
#include "series/picture_series.h"
#include "marker_formats/marker_file_reading.h"
#include "batch/command.h"
#include "batch/marker_reading.h"
#include "batch/output_guard.h"
#include "batch/progress_line.h"
#include "batch/table_writer.h"

#include <array>
#include <filesystem>
#include <iostream>

namespace tallyra::batch {

namespace {

constexpr Option kNamedColumnsOption{"--named-columns", "", false};
constexpr std::array kOptions{kTsvOption, kNamedColumnsOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch summary [--tsv] [--named-columns] FILE.txt|FOLDER...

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

Options:
  --tsv            tab-separated instead of CSV; tab, CR, LF and backslash
                   inside a field are written as \t, \r, \n and \\
  --named-columns  head the columns R, G, B and K with the lab's names of
                   the classes (--class-names, or the tallyra-classes.txt
                   beside the first FILE or in the first FOLDER), such as
                   file,image,NeuN+,GFP+,double,K,total,error; a class of no
                   name keeps its letter
  -h, --help       show this help
)";

using Counts = std::array<std::uint64_t, 4>;

// What a marker file holds: the picture it names (the image path of a
// marker text file's first line) and the markers of each class, counted
// from the markers themselves (a header's counts are not read), without
// the marker store's limit.
struct MarkerFileSummary {
    std::string image;
    Counts counts{};
    // The message of the error that stopped the reading, with all counts 0;
    // empty when the file was read to its end.
    std::string error;
};

MarkerFileSummary SummariseMarkerFile(const std::string &path, const MarkerReading &reading)
{
    MarkerFileSummary summary;
    MarkerFileContent content;
    try {
        ReadMarkerFileInto(path, reading, content);
        for (const MarkerLine &m : content.markers)
            ++summary.counts[std::size_t(ClassIndex(m.markerClass))];
    } catch (const Error &e) {
        // A count cut short by an error would pass for the file's count.
        summary.error = e.what();
    }
    summary.image = content.image;
    return summary;
}

// One row to make: a marker file named, or a picture of a folder named and
// the count file beside it, or why it has none.
struct Entry {
    std::string file;
    std::string picture;
    std::string notCounted;
};

std::string NotCounted(const CountFile &count)
{
    std::string note = "not counted";
    if (!count.passedOver.empty())
        note += ": " + count.passedOver.filename().string() + " beside it is not its count";
    return note;
}

std::vector<Entry> EntriesOf(const std::vector<std::string> &operands)
{
    std::vector<Entry> entries;
    for (const std::string &operand : operands) {
        if (IsClassNamesFile(operand))
            continue;
        std::error_code error;
        if (!std::filesystem::is_directory(operand, error)) {
            entries.push_back({operand, {}, {}});
            continue;
        }
        const PictureSeries series = PictureSeries::OfFolder(operand);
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

int Run(const Arguments &arguments)
{
    if (arguments.Operands().empty())
        throw UsageError("no marker file given");
    const std::vector<Entry> entries = EntriesOf(arguments.Operands());
    std::vector<std::string> found;
    for (const Entry &entry : entries)
        if (!entry.picture.empty())
            found.push_back(entry.file);
    RefuseOutputsOverFound(found);
    const MarkerReading reading = MarkerReadingFrom(arguments);
    TableWriter table(std::cout, TableFormatFrom(arguments));
    std::vector<std::string> header{"file", "image"};
    for (MarkerClass c : kMarkerClasses)
        header.push_back(arguments.Has(kNamedColumnsOption.name) ? reading.names.NameOf(c)
                                                                 : std::string(1, ClassLetter(c)));
    header.insert(header.end(), {"total", "error"});
    table.Row(header);
    Counts totals{};
    bool failed = false;
    ProgressLine progress("summary", entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        MarkerFileSummary summary;
        if (entry.file.empty())
            summary.error = entry.notCounted;
        else
            summary = SummariseMarkerFile(entry.file, reading);
        std::vector<std::string> row{entry.file, entry.picture.empty() ? summary.image : entry.picture};
        if (summary.error.empty()) {
            AppendClassCounts(row, summary.counts);
            row.emplace_back();
            for (std::size_t c = 0; c < totals.size(); ++c)
                totals[c] += summary.counts[c];
        } else {
            row.insert(row.end(), 5, std::string());
            row.push_back(summary.error);
            failed = failed || !entry.file.empty();
        }
        table.Row(row);
        progress.Done(i + 1);
    }
    std::vector<std::string> totalRow{"Total", ""};
    AppendClassCounts(totalRow, totals);
    totalRow.emplace_back();
    table.Row(totalRow);
    return failed ? kInputFailed : kDone;
}

} // namespace

const CommandDefinition kSummaryCommand{.help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true};

} // namespace tallyra::batch
