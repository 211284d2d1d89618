/*
 * Turns OME-XML into a page table, channel colours and a pixel size. Expat's callbacks first build
 * a small tree of elements, from which the first image's Pixels is then read. The sizes and the
 * dimension order fix the shape, and the TiffData elements then put pages into it; without such
 * elements the pages follow in order. Anything that leaves the shape or order unclear makes the
 * whole result empty, while a missing colour or pixel size only leaves that part out.
 */
#include "stacks/ome_metadata.h"

#include "stacks/ascii_lower.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <expat.h>

namespace tallyra {

namespace {

// An element of the OME-XML with its attributes and the elements within,
// its name without a namespace prefix: writers put OME's in the default
// namespace or under a prefix such as "ome:".
struct XMLElement {
    std::string name;
    // The transparent comparison lets Attribute look up a string_view without building a string.
    std::map<std::string, std::string, std::less<>> attributes;
    // Held by pointer so that an element keeps its address while its parent's list grows;
    // TreeBuilding::open_ relies on that.
    std::vector<std::unique_ptr<XMLElement>> children;

    // Null where the attribute is absent. The text belongs to the element and lives no longer than
    // the tree.
    const char *Attribute(const char *attribute) const
    {
        const auto found = attributes.find(std::string_view(attribute));
        return found == attributes.end() ? nullptr : found->second.c_str();
    }
};

// "ome:Pixels" gives "Pixels". Only element names pass through here; attributes keep any prefix.
std::string LocalName(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// Builds the tree of elements as expat meets them; text is of no use here.
class TreeBuilding {
public:
    // The parser keeps this object's address, so the object must stay in place until parsing has
    // ended.
    explicit TreeBuilding(XML_Parser parser)
    {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &TreeBuilding::OnStart, &TreeBuilding::OnEnd);
    }

    std::unique_ptr<XMLElement> root;

private:
    static void OnStart(void *self, const XML_Char *name, const XML_Char **attributes)
    {
        auto &building = *static_cast<TreeBuilding *>(self);
        auto element = std::make_unique<XMLElement>();
        element->name = LocalName(name);
        // Expat hands over names and values in turn, ended by a null: a[0] is a name and a[1] its
        // value.
        for (const XML_Char **a = attributes; *a; a += 2)
            element->attributes.emplace(a[0], a[1]);
        XMLElement *made = element.get();
        // With no element open this one is the root; otherwise it belongs to the innermost open
        // element.
        if (building.open_.empty())
            building.root = std::move(element);
        else
            building.open_.back()->children.push_back(std::move(element));
        building.open_.push_back(made);
    }

    static void OnEnd(void *self, const XML_Char * /*name*/) { static_cast<TreeBuilding *>(self)->open_.pop_back(); }

    // The path from the root to the innermost open element. The tree owns the elements; OnStart
    // pushes and OnEnd pops.
    std::vector<XMLElement *> open_;
};

// The document's root element, or null when the text is no well-formed XML.
std::unique_ptr<XMLElement> ParseXml(std::string_view xml)
{
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                              &XML_ParserFree);
    // XML_Parse takes the length as an int, so a longer text is refused before the cast.
    if (!parser || xml.size() > std::size_t(std::numeric_limits<int>::max()))
        return nullptr;
    TreeBuilding building(parser.get());
    // XML_TRUE says that this is the whole text, so an element left open is an error. The part of
    // the tree built by then is dropped.
    if (XML_Parse(parser.get(), xml.data(), int(xml.size()), XML_TRUE) != XML_STATUS_OK)
        return nullptr;
    return std::move(building.root);
}

// The unit taken where the XML names none.
constexpr std::string_view kMicrometres = "\xC2\xB5m";
// OME's own default colour, white, says nothing of the channel.
constexpr std::int64_t kOmeDefaultColour = -1;
constexpr int kColourBits = 8;
constexpr std::uint32_t kByte = 0xFF;
constexpr int kRedShift = 24;
constexpr int kGreenShift = 16;

// Looks at direct children only and gives the first of that name, which is how the first Image is
// chosen.
const XMLElement *Child(const XMLElement &parent, std::string_view name)
{
    for (const auto &child : parent.children)
        if (child->name == name)
            return child.get();
    return nullptr;
}

template <typename Visit>
void EachChild(const XMLElement &parent, std::string_view name, Visit &&visit)
{
    for (const auto &child : parent.children)
        if (child->name == name)
            visit(*child);
}

// The attribute's whole text as a number, spaces around it allowed.
template <typename Number>
std::optional<Number> NumberAttribute(const XMLElement &element, const char *name)
{
    const char *text = element.Attribute(name);
    if (!text)
        return std::nullopt;
    // from_chars accepts neither leading spaces nor a plus sign, so both are taken off first.
    std::string_view digits(text);
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t'))
        digits.remove_suffix(1);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Text left over refuses the number: "3.5" read as an integer stops at the point and gives
    // nothing.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> Integer(const XMLElement &element, const char *name)
{
    return NumberAttribute<std::int64_t>(element, name);
}

std::optional<int> Size(const XMLElement &pixels, const char *name)
{
    const std::optional<std::int64_t> size = Integer(pixels, name);
    // Within these bounds the cast to int below loses nothing.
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
    // Sorting shows whether each axis occurs exactly once: "XYCZC" sorts to "ccz" and is refused.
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
    // The conversion wraps modulo 2 to the 32nd, so the signed -16776961 becomes 0xFF0000FF: red
    // 255, green 0, blue 0. The lowest byte, alpha, is not used.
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
        // Names are compared without regard to ASCII case. A UUID without a FileName does not
        // exclude this file.
        if (name && AsciiLower(name) != AsciiLower(fileName))
            return;
    }
    const StackShape shape = table.shape();
    const std::int64_t ifd = Integer(data, "IFD").value_or(0);
    std::int64_t count = data.Attribute("IFD") ? 1 : 0;
    // PlaneCount overrides NumPlanes, which overrides the count implied by IFD.
    count = Integer(data, "NumPlanes").value_or(count);
    count = Integer(data, "PlaneCount").value_or(count);
    if (count == 0)
        count = pageCount;
    const std::int64_t z = Integer(data, "FirstZ").value_or(0);
    const std::int64_t c = Integer(data, "FirstC").value_or(0);
    const std::int64_t t = Integer(data, "FirstT").value_or(0);
    // A start outside the shape places nothing; the index worked out below would otherwise land on
    // another plane.
    if (ifd < 0 || z < 0 || c < 0 || t < 0 || z >= shape.z || c >= shape.c || t >= shape.t)
        return;
    std::int64_t first = 0;
    // Goes from the slowest axis to the fastest, the reverse of what PageTable::Place undoes. With
    // "czt", 5 slices, 3 channels and 2 times, a start at z 2, c 1, t 1 gives 1, then 1 * 5 + 2 =
    // 7, then 7 * 3 + 1 = 22.
    for (auto axis = order.rbegin(); axis != order.rend(); ++axis) {
        const int size = *axis == 'z' ? shape.z : *axis == 'c' ? shape.c : shape.t;
        first = first * size + (*axis == 'z' ? z : *axis == 'c' ? c : t);
    }
    for (std::int64_t k = 0; k < count && first + k < shape.pages(); ++k) {
        const std::int64_t page = ifd + k;
        // Planes from here on keep kNoPage. The test comes before the cast to int, as IFD may be
        // any 64-bit number.
        if (page >= pageCount)
            break;
        table.Place(order, int(first + k), int(page));
    }
}

std::optional<double> PhysicalSize(const XMLElement &pixels, const char *size, const char *unit, bool &otherUnit)
{
    const std::optional<double> value = NumberAttribute<double>(pixels, size);
    if (!value || !std::isfinite(*value) || *value <= 0)
        return std::nullopt;
    const char *unitName = pixels.Attribute(unit);
    const std::optional<double> microns = MicronsPerUnit(unitName ? unitName : kMicrometres);
    // Only a usable size in an unknown unit sets the flag; a missing or non-positive size has
    // returned above.
    if (!microns) {
        otherUnit = true;
        return std::nullopt;
    }
    return *value * *microns;
}

} // namespace

std::optional<OmeMetadata> ParseOmeXml(std::string_view xml, int pageCount, std::string_view fileName)
{
    // A plain search spares most other descriptions the XML parser; the root's name is checked
    // properly after parsing.
    if (xml.find("<OME") == std::string_view::npos && xml.find(":OME") == std::string_view::npos)
        return std::nullopt;
    const std::unique_ptr<XMLElement> root = ParseXml(xml);
    if (!root || root->name != "OME")
        return std::nullopt;
    const XMLElement *image = Child(*root, "Image");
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
        // SizeC 6 with 3 samples makes 2 channels. A sample count that does not divide SizeC is
        // ignored; one that does is no larger than SizeC, so it fits an int.
        if (samples > 1 && *sizeC % samples == 0)
            *sizeC /= int(samples);
    }
    OmeMetadata metadata;
    try {
        metadata.pages = PageTable(StackShape{*sizeZ, *sizeC, *sizeT});
    } catch (const std::length_error &) {
        // Sizes that are each allowed can still multiply to more pages than a table may hold.
        return std::nullopt;
    }
    bool anyTiffData = false;
    EachChild(*pixels, "TiffData", [&](const XMLElement &data) {
        // Set even where the element places nothing, as for planes in another file: pages in plain
        // order would then be wrong.
        anyTiffData = true;
        PlaceTiffData(data, *order, pageCount, fileName, metadata.pages);
    });
    if (!anyTiffData)
        metadata.pages = PageTable::InOrder(metadata.pages.shape(), *order, pageCount);
    // A channel without a colour still gets an empty entry, so that an index here remains the
    // channel's number.
    EachChild(*pixels, "Channel", [&](const XMLElement &channel) { metadata.colours.push_back(Colour(channel)); });
    const std::optional<double> x =
        PhysicalSize(*pixels, "PhysicalSizeX", "PhysicalSizeXUnit", metadata.sizeInOtherUnit);
    const std::optional<double> y =
        PhysicalSize(*pixels, "PhysicalSizeY", "PhysicalSizeYUnit", metadata.sizeInOtherUnit);
    // Both axes must be read before the flag is tested, since either can set it. A missing Y takes
    // X's size, as for square pixels.
    if (x && !metadata.sizeInOtherUnit)
        metadata.pixelSize = PixelSize{*x, y.value_or(*x), PixelSizeSource::Ome};
    return metadata;
}

} // namespace tallyra
