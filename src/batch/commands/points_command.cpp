/*
 * Prints the markers of any number of marker files as one table on standard output. The files are
 * read twice: a first pass finds out which plane columns are needed, because the header goes out
 * before any row, and a second pass prints the rows. A file that fails is skipped silently in the
 * first pass and reported in the second, and the remaining files are still listed.
 */
#include "base/error.h"
#include "markers/class_names.h"
#include "markers/marker_text_file.h"
#include "batch/command.h"
#include "batch/error_report.h"
#include "batch/marker_reading.h"
#include "batch/progress_line.h"
#include "batch/table_writer.h"

#include <algorithm>
#include <array>
#include <iostream>

namespace tallyra::batch {

namespace {

constexpr std::array kOptions{kTsvOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch points [--tsv] FILE.txt...

Lists the markers of marker files, one row per marker, as CSV on standard
output, the long table that R and pandas read as it is:

  file,index,class,x,y

index counts each file's markers from 1 in the file's order; class is R,
G, B or K; x and y are the centre as the line gives it, not clamped to a
picture, and there is no limit on the number of markers. Where a file is
a stack's count, with markers on planes after the first, the column z
follows, and t after it where a marker lies on a later time point: from 1,
as Tallyra's marker text gives them, on every row of every file. A file that cannot
be read is named on standard error with its message and gives no rows (a
part of its markers would pass for all of them); the exit status is then 1
and the other files are still read. A file named tallyra-classes.txt names
the classes and is no count: it gives no rows, so counts/*.txt may take it
in.

Example, in R:  points <- read.csv(pipe("tallyra-batch points counts/*.txt"))

Options:
  --tsv       tab-separated instead of CSV; tab, CR, LF and backslash inside
              a field are written as \t, \r, \n and \\
  -h, --help  show this help
)";

// The plane columns the files' markers need. The files are read ahead for
// them, their errors left to the rows' reading.
PlaneColumns PlaneColumnsOfFiles(const std::vector<std::string> &files, const MarkerReading &reading)
{
    // Starts from no extra columns and only ever grows, so a run with no readable file still gets
    // the plain five-column header.
    PlaneColumns columns = PlaneColumns::None;
    for (const std::string &file : files) {
        if (IsClassNamesFile(file))
            continue;
        try {
            // std::max relies on the enumerators being declared from the fewest columns to the
            // most. One flat count and one with time points together give ZAndT, and the flat one
            // then shows its plane as 1, 1.
            columns = std::max(columns, PlaneColumnsOf(ReadMarkerFile(file, reading).markers));
        } catch (const Error &) {
            continue;
        }
    }
    return columns;
}

int Run(const Arguments &arguments)
{
    const auto &files = arguments.Operands();
    if (files.empty())
        throw UsageError("no marker file given");
    const MarkerReading reading = MarkerReadingFrom(arguments);
    const PlaneColumns planes = PlaneColumnsOfFiles(files, reading);
    TableWriter table(std::cout, TableFormatFrom(arguments));
    std::vector<std::string> header{"file", "index", "class", "x", "y"};
    // The column z is needed in both remaining cases, t only in ZAndT. The rows below repeat these
    // two tests; change them together or the cells shift against the header.
    if (planes != PlaneColumns::None)
        header.emplace_back("z");
    if (planes == PlaneColumns::ZAndT)
        header.emplace_back("t");
    table.Row(header);
    bool failed = false;
    ProgressLine progress("points", files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A file of class names is passed over without an error. Done is given the position in the
        // list and not a running count, so the next file makes up for the skipped step.
        if (IsClassNamesFile(files[i]))
            continue;
        try {
            NamingFile(files[i], [&] {
                // The whole file is parsed before its first row is printed, which is what keeps a
                // file broken half-way from leaving some of its markers in the table.
                const std::vector<MarkerLine> markers = ReadMarkerFile(files[i], reading).markers;
                for (std::size_t m = 0; m < markers.size(); ++m) {
                    std::vector<std::string> row{files[i], std::to_string(m + 1),
                                                 std::string(1, ClassLetter(markers[m].markerClass)),
                                                 std::to_string(markers[m].x), std::to_string(markers[m].y)};
                    // Planes are held from 0 and printed from 1, so z 0 appears as 1. Widening to
                    // 64 bits before the addition keeps the largest 32-bit value from overflowing.
                    if (planes != PlaneColumns::None)
                        row.push_back(std::to_string(std::int64_t(markers[m].plane.z) + 1));
                    if (planes == PlaneColumns::ZAndT)
                        row.push_back(std::to_string(std::int64_t(markers[m].plane.t) + 1));
                    table.Row(row);
                }
            });
        } catch (const Error &e) {
            // The progress line is wiped before the message is printed, so that the two do not run
            // into each other on a terminal.
            progress.Clear();
            ReportError(e.what());
            failed = true;
        }
        progress.Done(i + 1);
    }
    // One failed file is enough for the failure status, but it is returned only after every file
    // has had its turn.
    return failed ? kInputFailed : kDone;
}

} // namespace

const CommandDefinition kPointsCommand{.help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true};

} // namespace tallyra::batch
