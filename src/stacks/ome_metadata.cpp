#include "stacks/ome_metadata.h"

#include "stacks/ascii_lower.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tallyra {

namespace {

using tinyxml2::XMLElement;

constexpr std::string_view kMicrometres = "\xC2\xB5m";
// OME's own default colour, white, says nothing of the channel.
constexpr std::int64_t kOmeDefaultColour = -1;
constexpr int kColourBits = 8;
constexpr std::uint32_t kByte = 0xFF;
constexpr int kRedShift = 24;
constexpr int kGreenShift = 16;

// An element's name without its namespace prefix: writers put OME's in the
// default namespace or under a prefix such as "ome:".
std::string_view LocalName(const XMLElement &element)
{
    std::string_view name = element.Name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

const XMLElement *Child(const XMLElement &parent, std::string_view name)
{
    for (const XMLElement *child = parent.FirstChildElement(); child; child = child->NextSiblingElement())
        if (LocalName(*child) == name)
            return child;
    return nullptr;
}

template <typename Visit>
void EachChild(const XMLElement &parent, std::string_view name, Visit &&visit)
{
    for (const XMLElement *child = parent.FirstChildElement(); child; child = child->NextSiblingElement())
        if (LocalName(*child) == name)
            visit(*child);
}

std::optional<std::int64_t> Integer(const XMLElement &element, const char *name)
{
    std::int64_t value = 0;
    if (element.QueryInt64Attribute(name, &value) != tinyxml2::XML_SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<int> Size(const XMLElement &pixels, const char *name)
{
    const std::optional<std::int64_t> size = Integer(pixels, name);
    if (!size || *size < 1 || *size > PageTable::kLargestStack)
        return std::nullopt;
    return int(*size);
}

// "XYCZT" as the order of z, c and t, fastest first: "czt".
std::optional<std::string> PlaneOrder(const char *dimensionOrder)
{
    const std::string_view order = dimensionOrder ? dimensionOrder : "XYCZT";
    if (order.size() != 5 || !order.starts_with("XY"))
        return std::nullopt;
    const std::string planes = AsciiLower(order.substr(2));
    std::string sorted = planes;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != "ctz")
        return std::nullopt;
    return planes;
}

std::optional<Rgb> Colour(const XMLElement &channel)
{
    const std::optional<std::int64_t> colour = Integer(channel, "Color");
    if (!colour || *colour == kOmeDefaultColour)
        return std::nullopt;
    const auto rgba = std::uint32_t(*colour);
    return Rgb{std::uint8_t((rgba >> kRedShift) & kByte), std::uint8_t((rgba >> kGreenShift) & kByte),
               std::uint8_t((rgba >> kColourBits) & kByte)};
}

// The planes `data` puts on this file's pages, from IFD on, counted in
// `order` from the plane at FirstZ, FirstC, FirstT: PlaneCount of them, one
// where only IFD is given, every page where neither is.
void PlaceTiffData(const XMLElement &data, const std::string &order, int pageCount, std::string_view fileName,
                   PageTable &table)
{
    if (const XMLElement *uuid = Child(data, "UUID")) {
        const char *name = uuid->Attribute("FileName");
        if (name && AsciiLower(name) != AsciiLower(fileName))
            return;
    }
    const StackShape shape = table.shape();
    const std::int64_t ifd = Integer(data, "IFD").value_or(0);
    std::int64_t count = data.Attribute("IFD") ? 1 : 0;
    count = Integer(data, "NumPlanes").value_or(count);
    count = Integer(data, "PlaneCount").value_or(count);
    if (count == 0)
        count = pageCount;
    const std::int64_t z = Integer(data, "FirstZ").value_or(0);
    const std::int64_t c = Integer(data, "FirstC").value_or(0);
    const std::int64_t t = Integer(data, "FirstT").value_or(0);
    if (ifd < 0 || z < 0 || c < 0 || t < 0 || z >= shape.z || c >= shape.c || t >= shape.t)
        return;
    std::int64_t first = 0;
    for (auto axis = order.rbegin(); axis != order.rend(); ++axis) {
        const int size = *axis == 'z' ? shape.z : *axis == 'c' ? shape.c : shape.t;
        first = first * size + (*axis == 'z' ? z : *axis == 'c' ? c : t);
    }
    for (std::int64_t k = 0; k < count && first + k < shape.pages(); ++k) {
        const std::int64_t page = ifd + k;
        if (page >= pageCount)
            break;
        table.Place(order, int(first + k), int(page));
    }
}

std::optional<double> PhysicalSize(const XMLElement &pixels, const char *size, const char *unit, bool &otherUnit)
{
    double value = 0;
    if (pixels.QueryDoubleAttribute(size, &value) != tinyxml2::XML_SUCCESS || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    const char *unitName = pixels.Attribute(unit);
    const std::optional<double> microns = MicronsPerUnit(unitName ? unitName : kMicrometres);
    if (!microns) {
        otherUnit = true;
        return std::nullopt;
    }
    return value * *microns;
}

} // namespace

std::optional<OmeMetadata> ParseOmeXml(std::string_view xml, int pageCount, std::string_view fileName)
{
    tinyxml2::XMLDocument document;
    if (xml.find("<OME") == std::string_view::npos && xml.find(":OME") == std::string_view::npos)
        return std::nullopt;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()
        || LocalName(*document.RootElement()) != "OME")
        return std::nullopt;
    const XMLElement *image = Child(*document.RootElement(), "Image");
    const XMLElement *pixels = image ? Child(*image, "Pixels") : nullptr;
    if (!pixels)
        return std::nullopt;
    const std::optional<std::string> order = PlaneOrder(pixels->Attribute("DimensionOrder"));
    const std::optional<int> sizeZ = Size(*pixels, "SizeZ");
    std::optional<int> sizeC = Size(*pixels, "SizeC");
    const std::optional<int> sizeT = Size(*pixels, "SizeT");
    if (!order || !sizeZ || !sizeC || !sizeT)
        return std::nullopt;
    // SizeC counts samples: a channel of RGB pixels is three.
    if (const XMLElement *channel = Child(*pixels, "Channel")) {
        const std::int64_t samples = Integer(*channel, "SamplesPerPixel").value_or(1);
        if (samples > 1 && *sizeC % samples == 0)
            *sizeC /= int(samples);
    }
    OmeMetadata metadata;
    try {
        metadata.pages = PageTable(StackShape{*sizeZ, *sizeC, *sizeT});
    } catch (const std::length_error &) {
        return std::nullopt;
    }
    bool anyTiffData = false;
    EachChild(*pixels, "TiffData", [&](const XMLElement &data) {
        anyTiffData = true;
        PlaceTiffData(data, *order, pageCount, fileName, metadata.pages);
    });
    if (!anyTiffData)
        metadata.pages = PageTable::InOrder(metadata.pages.shape(), *order, pageCount);
    EachChild(*pixels, "Channel", [&](const XMLElement &channel) { metadata.colours.push_back(Colour(channel)); });
    const std::optional<double> x =
        PhysicalSize(*pixels, "PhysicalSizeX", "PhysicalSizeXUnit", metadata.sizeInOtherUnit);
    const std::optional<double> y =
        PhysicalSize(*pixels, "PhysicalSizeY", "PhysicalSizeYUnit", metadata.sizeInOtherUnit);
    if (x && !metadata.sizeInOtherUnit)
        metadata.pixelSize = PixelSize{*x, y.value_or(*x), PixelSizeSource::Ome};
    return metadata;
}

} // namespace tallyra
