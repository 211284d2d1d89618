#include "batch/marker_file_summary.h"

#include "base/error.h"
#include "markers/marker_text_file.h"

#include <fstream>

namespace tallyra::batch {

namespace {

constexpr char kCtrlZ = 0x1A;

// The text after "; " on the first line, which ends as a marker file's lines
// do: at LF (a CR just before it is dropped), at the end or at a Ctrl-Z.
std::string ImagePath(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::string line;
    char c = 0;
    while (file.get(c) && c != '\n' && c != kCtrlZ)
        line.push_back(c);
    if (c == '\n' && line.ends_with('\r'))
        line.pop_back();
    return line.starts_with("; ") ? line.substr(2) : std::string();
}

} // namespace

MarkerFileSummary SummariseMarkerFile(const std::string &path)
{
    MarkerFileSummary summary;
    try {
        ForEachMarkerInFile(path, [&summary](MarkerClass c, std::int32_t, std::int32_t) {
            ++summary.counts[std::size_t(ClassIndex(c))];
        });
    } catch (const Error &e) {
        // A count cut short by an error would pass for the file's count.
        summary.error = e.what();
        summary.counts = {};
    }
    summary.image = ImagePath(path);
    return summary;
}

} // namespace tallyra::batch
