#include "marker_formats/marker_format.h"

#include <array>
#include <utility>

namespace tallyra {

namespace {

constexpr std::array<std::pair<MarkerFormat, std::string_view>, 7> kNames{{
    {MarkerFormat::Tallyra, "tallyra"},
    {MarkerFormat::CellCounter, "cellcounter"},
    {MarkerFormat::QupathGeojson, "qupath-geojson"},
    {MarkerFormat::QupathTsv, "qupath-tsv"},
    {MarkerFormat::Napari, "napari"},
    {MarkerFormat::DotDotGoose, "dotdotgoose"},
    {MarkerFormat::Points, "points"},
}};

} // namespace

std::string_view MarkerFormatName(MarkerFormat format)
{
    for (const auto &[named, name] : kNames) {
        if (named == format)
            return name;
    }
    return {};
}

std::optional<MarkerFormat> MarkerFormatNamed(std::string_view name)
{
    for (const auto &[format, formatName] : kNames) {
        if (formatName == name)
            return format;
    }
    return std::nullopt;
}

bool NamesItsPicture(MarkerFormat format)
{
    return format == MarkerFormat::CellCounter || format == MarkerFormat::DotDotGoose;
}

} // namespace tallyra
