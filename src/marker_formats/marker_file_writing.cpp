#include "marker_formats/marker_file_writing.h"

#include "base/file_extension.h"
#include "base/safe_file_writer.h"
#include "markers/marker_text_file.h"
#include "marker_formats/cell_counter_xml.h"
#include "marker_formats/count_conversion.h"
#include "marker_formats/dotdotgoose_project.h"
#include "marker_formats/napari_csv.h"
#include "marker_formats/points_csv.h"
#include "marker_formats/qupath_geojson.h"
#include "marker_formats/qupath_tsv.h"

namespace tallyra {

std::string MarkerFileBytes(const std::vector<MarkerLine> &markers, const MarkerWriting &writing)
{
    if (writing.format == MarkerFormat::Tallyra) {
        const PlaneColumns columns =
            writing.stack ? PlaneColumnsFor({std::int32_t(writing.stack->slices), std::int32_t(writing.stack->frames)})
                          : PlaneColumns::None;
        return MarkerFileText(writing.image, markers, columns);
    }
    const ForeignCount count = LabelledCount(markers, writing.image, writing.labels);
    switch (writing.format) {
    case MarkerFormat::CellCounter:
        return CellCounterXmlText(count, writing.stack);
    case MarkerFormat::QupathGeojson:
        return QupathGeojsonText(count);
    case MarkerFormat::QupathTsv:
        return QupathTsvText(count);
    case MarkerFormat::Napari:
        return NapariCsvText(count);
    case MarkerFormat::DotDotGoose:
        return DotDotGooseProjectText(count);
    case MarkerFormat::Points:
        return PointsCsvText(count, writing.source);
    case MarkerFormat::Tallyra:
        break;
    }
    return {};
}

void WriteMarkerFile(const std::string &path, const std::vector<MarkerLine> &markers, const MarkerWriting &writing)
{
    WriteWholeFile(path, MarkerFileBytes(markers, writing));
}

std::optional<MarkerFormat> MarkerFormatOfName(const std::string &path)
{
    const std::string extension = UpperExtension(path);
    if (extension == ".TXT")
        return MarkerFormat::Tallyra;
    if (extension == ".XML")
        return MarkerFormat::CellCounter;
    if (extension == ".GEOJSON")
        return MarkerFormat::QupathGeojson;
    if (extension == ".PNT")
        return MarkerFormat::DotDotGoose;
    return std::nullopt;
}

} // namespace tallyra
