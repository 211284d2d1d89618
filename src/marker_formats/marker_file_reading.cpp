#include "marker_formats/marker_file_reading.h"

#include "base/binary_kind.h"
#include "base/byte_reader.h"
#include "base/error.h"
#include "base/file_bytes.h"
#include "base/text_decoding.h"
#include "markers/marker_text_file.h"
#include "marker_formats/cell_counter_xml.h"
#include "marker_formats/count_conversion.h"
#include "marker_formats/dotdotgoose_project.h"
#include "marker_formats/json_document.h"
#include "marker_formats/marker_format_detection.h"
#include "marker_formats/napari_csv.h"
#include "marker_formats/points_csv.h"
#include "marker_formats/qupath_geojson.h"
#include "marker_formats/qupath_tsv.h"

#include <algorithm>
#include <cstring>

namespace tallyra {

namespace {

void ReadTallyraText(std::string_view content, MarkerFileContent &file)
{
    std::size_t offset = 0;
    ByteReader reader([&](std::uint8_t *buffer, std::size_t capacity) {
        const std::size_t count = std::min(capacity, content.size() - offset);
        std::memcpy(buffer, content.data() + offset, count);
        offset += count;
        return count;
    });
    ForEachMarkerLine(
        reader, [&file](const MarkerLine &m) { file.markers.push_back(m); },
        [&file](const std::string &imagePath) { file.image = imagePath; });
}

// The document of JSON text, parsed already where its format was told.
const Json &JsonOf(std::string_view text, std::optional<Json> &document)
{
    if (!document)
        document = ParseJson(text);
    return *document;
}

// `content` is the file's bytes, which the XML parser decodes as their
// declaration or byte-order mark tells, and `text` their text for the
// others; `document` the JSON of the text where it was parsed already.
ForeignCount ForeignText(MarkerFormat format, std::string_view content, std::string_view text,
                         std::optional<Json> &document, const MarkerReading &reading)
{
    switch (format) {
    case MarkerFormat::CellCounter:
        return ReadCellCounterXml(content, reading.stack);
    case MarkerFormat::QupathGeojson:
        return ReadQupathGeojson(JsonOf(text, document));
    case MarkerFormat::QupathTsv:
        return ReadQupathTsv(text);
    case MarkerFormat::Napari:
        return ReadNapariCsv(text, reading.classColumn);
    case MarkerFormat::DotDotGoose:
        return ReadDotDotGooseProject(JsonOf(text, document), reading.picture);
    case MarkerFormat::Points:
        return ReadPointsTable(text);
    case MarkerFormat::Tallyra:
        break;
    }
    return {};
}

void ReadContentInto(std::string_view content, const MarkerReading &reading, MarkerFileContent &file)
{
    if (const auto kind = BinaryKind(content))
        throw Error("the file is " + std::string(*kind) + ", not a marker file");
    const DecodedText decoded(content);
    const std::string_view text = decoded.view();
    if (text.empty())
        throw Error("the file is empty, not a marker file");
    std::optional<Json> document;
    const std::optional<MarkerFormat> format = reading.format ? reading.format : DetectMarkerFormat(text, document);
    if (!format)
        throw Error("the file is JSON, but neither QuPath's GeoJSON nor a DotDotGoose project");
    if (*format == MarkerFormat::Tallyra) {
        ReadTallyraText(text, file);
        // Any text reads as marker text: one with no marker is a count of
        // none only when it begins with a header line, as every count
        // written does.
        if (file.markers.empty() && !text.starts_with(';'))
            throw Error("the file has no marker line and no header line (one beginning with ';'), so it is not a "
                        "marker file");
    } else {
        file = TallyraCount(ForeignText(*format, content, text, document, reading), reading.classes, reading.names);
    }
    file.format = *format;
}

} // namespace

MarkerFileContent ReadMarkerContent(std::string_view content, const MarkerReading &reading)
{
    MarkerFileContent file;
    ReadContentInto(content, reading, file);
    return file;
}

MarkerFileContent ReadMarkerFile(const std::string &path, const MarkerReading &reading)
{
    return ReadMarkerContent(FileBytes(path), reading);
}

void ReadMarkerFileInto(const std::string &path, const MarkerReading &reading, MarkerFileContent &content)
{
    ReadContentInto(FileBytes(path), reading, content);
}

} // namespace tallyra
