#include "marker_formats/cell_counter_xml.h"
#include "marker_format_fuzz.h"

using namespace tallyra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::CheckReadAndRoundTrip(
        data, size, [](std::string_view text) { return ReadCellCounterXml(text); },
        [](const ForeignCount &count) { return CellCounterXmlText(count); });
    return 0;
}
