#include "batch/marker_file_summary.h"

#include "base/error.h"

namespace tallyra::batch {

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

} // namespace tallyra::batch
