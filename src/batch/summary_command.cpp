#include "batch/command.h"

#include "batch/class_count_columns.h"
#include "batch/exit_status.h"
#include "batch/marker_file_summary.h"
#include "batch/marker_reading.h"
#include "batch/progress_line.h"
#include "batch/table_arguments.h"
#include "batch/usage_error.h"

#include <array>
#include <iostream>

namespace tallyra::batch {

namespace {

constexpr std::array kOptions{kTsvOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch summary [--tsv] FILE.txt...

Counts the markers of marker files. Prints a header row, one row per file
and a Total row, as CSV on standard output:

  file,image,R,G,B,K,total,error

image is the path on the file's first line (after "; "), or the picture
that another program's file names. The counts come from the marker lines,
not from the header, and have no upper limit. A file that
cannot be read shows its error message, with its counts left empty and out
of the totals, and makes the exit status 1; the other files are still read.

Options:
  --tsv       tab-separated instead of CSV; tab, CR, LF and backslash inside
              a field are written as \t, \r, \n and \\
  -h, --help  show this help
)";

using Counts = std::array<std::uint64_t, 4>;

int Run(const Arguments &arguments)
{
    const auto &files = arguments.Operands();
    if (files.empty())
        throw UsageError("no marker file given");
    TableWriter table(std::cout, TableFormatFrom(arguments));
    table.Row({"file", "image", "R", "G", "B", "K", "total", "error"});
    Counts totals{};
    bool failed = false;
    const MarkerReading reading = MarkerReadingFrom(arguments);
    ProgressLine progress("summary", files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const MarkerFileSummary summary = SummariseMarkerFile(files[i], reading);
        std::vector<std::string> row{files[i], summary.image};
        if (summary.error.empty()) {
            AppendClassCounts(row, summary.counts);
            row.emplace_back();
            for (std::size_t c = 0; c < totals.size(); ++c)
                totals[c] += summary.counts[c];
        } else {
            row.insert(row.end(), 5, std::string());
            row.push_back(summary.error);
            failed = true;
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

const Command &SummaryCommand()
{
    static const Command command{"summary", "count the markers of marker files, as CSV or TSV", kHelp, kOptions,
                                 Run, true};
    return command;
}

} // namespace tallyra::batch
