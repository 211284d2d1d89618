#include "marker_formats/dotdotgoose_project.h"
#include "marker_formats/json_document.h"
#include "marker_format_fuzz.h"

using namespace tallyra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzing::CheckReadAndRoundTrip(
        data, size, [](std::string_view text) { return ReadDotDotGooseProject(ParseJson(text), std::nullopt); },
        [](const ForeignCount &count) { return DotDotGooseProjectText(count); });
    return 0;
}
