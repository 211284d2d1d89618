#include "marker_formats/napari_csv.h"
#include "marker_format_fuzz.h"

using namespace tallyra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::CheckReadAndRoundTrip(
        data, size, [](std::string_view text) { return ReadNapariCsv(text, std::nullopt); },
        [](const ForeignCount &count) { return NapariCsvText(count); });
    return 0;
}
