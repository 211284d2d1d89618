#include "batch/marker_file_summary.h"

#include "base/error.h"
#include "markers/marker_text_file.h"

namespace tallyra::batch {

MarkerFileSummary SummariseMarkerFile(const std::string &path)
{
    MarkerFileSummary summary;
    try {
        ForEachMarkerInFile(
            path,
            [&summary](MarkerClass c, std::int32_t, std::int32_t) { ++summary.counts[std::size_t(ClassIndex(c))]; },
            [&summary](const std::string &imagePath) { summary.image = imagePath; });
    } catch (const Error &e) {
        // A count cut short by an error would pass for the file's count.
        summary.error = e.what();
        summary.counts = {};
    }
    return summary;
}

} // namespace tallyra::batch
