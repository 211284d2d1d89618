#include "marker_formats/qupath_tsv.h"
#include "marker_format_fuzz.h"

using namespace tallyra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::CheckReadAndRoundTrip(
        data, size, [](std::string_view text) { return ReadQupathTsv(text); },
        [](const ForeignCount &count) { return QupathTsvText(count); });
    return 0;
}
