#include "marker_formats/cell_counter_xml.h"

#include "base/error.h"
#include "base/visible_text.h"
#include "marker_formats/class_numbering.h"
#include "marker_formats/error_place.h"
#include "marker_formats/picture_name.h"
#include "marker_formats/pixel_centre.h"
#include "marker_formats/single_plane.h"
#include "marker_formats/text_lines.h"
#include "marker_formats/xml_text.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>

namespace tallyra {

namespace {

using tinyxml2::XMLElement;

constexpr const char *kRoot = "CellCounter_Marker_File";
// A flat picture is the stack's only slice.
constexpr long long kFlatSlice = 1;
constexpr int kPluginTypes = 4;
// What the file takes, to hold it in one allocation.
constexpr std::size_t kFileStartBytes = 256;
constexpr std::size_t kTypeBytes = 96;
constexpr std::size_t kMarkerBytes = 160;

// What tinyxml2 adds after its "Error=... Line number=N" prefix, such as
// the element at fault: ": XMLElement name=Marker_Data".
std::string ParserDetail(std::string_view report)
{
    const std::size_t line = report.find("Line number=");
    const std::size_t colon = report.find(": ", line == std::string_view::npos ? 0 : line);
    return colon == std::string_view::npos ? std::string() : std::string(report.substr(colon));
}

std::string At(const XMLElement *element)
{
    return "line " + std::to_string(element->GetLineNum()) + ": <" + element->Name() + ">";
}

// The element's text with blanks around it dropped, as the plug-in reads it
// (String.trim).
std::string_view TextOf(const XMLElement *element)
{
    const char *text = element->GetText();
    std::string_view view = text ? text : "";
    while (!view.empty() && static_cast<unsigned char>(view.front()) <= ' ')
        view.remove_prefix(1);
    while (!view.empty() && static_cast<unsigned char>(view.back()) <= ' ')
        view.remove_suffix(1);
    return view;
}

const XMLElement *Child(const XMLElement *parent, const char *name)
{
    const XMLElement *child = parent->FirstChildElement(name);
    if (!child)
        throw Error(At(parent) + " has no <" + name + ">");
    return child;
}

long long WholeNumber(const XMLElement *element)
{
    const std::string_view text = TextOf(element);
    long long value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        throw Error(At(element) + " '" + VisibleText(text) + "' is not a whole number");
    return value;
}

// An Error raised for the element, placed after it: "line 9: <MarkerX> ...".
template <typename Step>
decltype(auto) ForElement(const XMLElement *element, Step step)
{
    return Placed([element] { return At(element) + " "; }, step);
}

std::int32_t Pixel(const XMLElement *marker, const char *name)
{
    const XMLElement *element = Child(marker, name);
    return ForElement(element, [element] { return PixelOfText(TextOf(element), PixelCentre::AtInteger); });
}

ForeignClass TypeOf(const XMLElement *markerType)
{
    const XMLElement *typeElement = Child(markerType, "Type");
    const long long type = WholeNumber(typeElement);
    if (type < 1 || type > std::numeric_limits<int>::max())
        throw Error(At(typeElement) + " " + std::to_string(type) + " is not a type number of 1 or more");
    const XMLElement *nameElement = markerType->FirstChildElement("Name");
    const std::string_view name = nameElement ? TextOf(nameElement) : std::string_view();
    return {name.empty() ? "Type " + std::to_string(type) : std::string(name), int(type), std::nullopt};
}

// Each class's type number: kept where it has one, else the lowest free.
std::vector<int> TypeNumbers(const std::vector<ForeignClass> &classes)
{
    std::map<int, std::size_t> owners;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (!classes[i].type)
            continue;
        const auto [owner, added] = owners.emplace(*classes[i].type, i);
        if (!added)
            throw Error(DescribeClass(classes[owner->second]) + " and " + DescribeClass(classes[i])
                        + " would both be Cell Counter's type " + std::to_string(*classes[i].type));
    }
    std::vector<int> numbers(classes.size());
    int next = 1;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (classes[i].type) {
            numbers[i] = *classes[i].type;
            continue;
        }
        while (owners.contains(next))
            ++next;
        owners.emplace(next, i);
        numbers[i] = next;
    }
    return numbers;
}

} // namespace

ForeignCount ReadCellCounterXml(std::string_view text)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        throw Error("line " + std::to_string(document.ErrorLineNum()) + ": not well-formed XML (" + document.ErrorName()
                    + ParserDetail(document.ErrorStr()) + ")");
    const XMLElement *root = document.RootElement();
    if (!root)
        throw Error("no element: not a Cell Counter marker file");
    if (std::string_view(root->Name()) != kRoot)
        throw Error(At(root) + " is not <" + kRoot + ">: not a Cell Counter marker file");

    ForeignCount count;
    if (const XMLElement *properties = root->FirstChildElement("Image_Properties")) {
        if (const XMLElement *filename = properties->FirstChildElement("Image_Filename"))
            count.image = TextOf(filename);
    }
    ClassNumbering numbering(count.classes);
    std::map<int, std::size_t> classOfType;
    SinglePlane plane;
    std::optional<long long> lastSlice;
    const XMLElement *data = Child(root, "Marker_Data");
    for (const XMLElement *markerType = data->FirstChildElement("Marker_Type"); markerType;
         markerType = markerType->NextSiblingElement("Marker_Type")) {
        const ForeignClass foreignClass = TypeOf(markerType);
        // A type given twice is one type; its first name stands.
        const auto [known, added] = classOfType.emplace(*foreignClass.type, 0);
        if (added)
            known->second = numbering.IndexOf(foreignClass);
        for (const XMLElement *marker = markerType->FirstChildElement("Marker"); marker;
             marker = marker->NextSiblingElement("Marker")) {
            const std::int32_t x = Pixel(marker, "MarkerX");
            const std::int32_t y = Pixel(marker, "MarkerY");
            const XMLElement *z = marker->FirstChildElement("MarkerZ");
            const long long slice = z ? WholeNumber(z) : kFlatSlice;
            if (slice != lastSlice) {
                Placed([marker] { return At(marker) + ": "; }, [&] { plane.Note("MarkerZ " + std::to_string(slice)); });
                lastSlice = slice;
            }
            count.markers.push_back({known->second, x, y});
        }
    }
    return count;
}

std::string CellCounterXmlText(const ForeignCount &count)
{
    // The plug-in reads the types as listed, so a count of types 1 and 9
    // needs no seven empty ones between them.
    struct Type {
        std::string name;
        std::vector<const ForeignMarker *> markers;
    };
    std::map<int, Type> types;
    for (int type = 1; type <= kPluginTypes; ++type)
        types[type].name = "Type " + std::to_string(type);
    const std::vector<int> numbers = TypeNumbers(count.classes);
    for (std::size_t i = 0; i < count.classes.size(); ++i) {
        Type &type = types[numbers[i]];
        const std::string &name = count.classes[i].name;
        type.name = name.empty() || name == std::to_string(numbers[i]) ? "Type " + std::to_string(numbers[i]) : name;
    }
    for (const ForeignMarker &m : count.markers)
        types[numbers[m.classIndex]].markers.push_back(&m);

    std::string text;
    text.reserve(kFileStartBytes + types.size() * kTypeBytes + count.markers.size() * kMarkerBytes);
    const DecimalText flatSlice(kFlatSlice);
    auto add = [&text](std::initializer_list<std::string_view> parts) {
        for (const std::string_view part : parts)
            text += part;
    };
    add({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CellCounter_Marker_File>\r\n <Image_Properties>\r\n"
         "     <Image_Filename>",
         XmlEscaped(PictureFileName(count.image)),
         "</Image_Filename>\r\n </Image_Properties>\r\n <Marker_Data>\r\n     <Current_Type>0</Current_Type>\r\n"});
    for (const auto &[number, type] : types) {
        add({"     <Marker_Type>\r\n         <Type>", DecimalText(number).view(), "</Type>\r\n         <Name>",
             XmlEscaped(type.name), "</Name>\r\n"});
        for (const ForeignMarker *m : type.markers)
            add({"         <Marker>\r\n             <MarkerX>", DecimalText(m->x).view(),
                 "</MarkerX>\r\n             <MarkerY>", DecimalText(m->y).view(),
                 "</MarkerY>\r\n             <MarkerZ>", flatSlice.view(), "</MarkerZ>\r\n         </Marker>\r\n"});
        add({"     </Marker_Type>\r\n"});
    }
    add({" </Marker_Data>\r\n</CellCounter_Marker_File>\r\n"});
    return text;
}

} // namespace tallyra
