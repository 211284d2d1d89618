#include "marker_formats/points_csv.h"
#include "marker_format_fuzz.h"

using namespace tallyra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::CheckReadAndRoundTrip(
        data, size, [](std::string_view text) { return ReadPointsTable(text); },
        [](const ForeignCount &count) { return PointsCsvText(count, "f.txt"); });
    return 0;
}
