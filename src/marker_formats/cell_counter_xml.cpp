#include "marker_formats/cell_counter_xml.h"

#include "base/error.h"
#include "base/text_decoding.h"
#include "base/visible_text.h"
#include "marker_formats/class_numbering.h"
#include "marker_formats/error_place.h"
#include "marker_formats/picture_name.h"
#include "marker_formats/pixel_centre.h"
#include "marker_formats/text_lines.h"
#include "marker_formats/xml_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include <expat.h>

namespace tallyra {

namespace {

constexpr const char *kRoot = "CellCounter_Marker_File";
// A flat picture is the stack's only slice.
constexpr long long kFlatSlice = 1;
constexpr int kPluginTypes = 4;
// What the file takes, to hold it in one allocation.
constexpr std::size_t kFileStartBytes = 256;
constexpr std::size_t kTypeBytes = 96;
constexpr std::size_t kMarkerBytes = 160;
// The most that one call of the parser takes, which counts in int.
constexpr std::size_t kParseBytes = std::size_t(1) << 30;

// An element the reading looks at: where it starts and, for those whose
// value is read, the text directly inside it.
struct Element {
    std::string name;
    long line = 0;
    std::string text;
};

struct MarkerElement {
    Element element;
    std::optional<Element> x, y, z;
};

struct MarkerTypeElement {
    Element element;
    std::optional<Element> type, name;
    std::vector<MarkerElement> markers;
};

// What the reading takes from the file: the root, the first
// Image_Properties' first Image_Filename, and the Marker_Type elements of
// the first Marker_Data, each with its first Type and Name and its Marker
// elements with their first MarkerX, MarkerY and MarkerZ. The rest of the
// file is only checked to be well-formed.
struct CellCounterElements {
    std::optional<Element> root;
    std::optional<Element> imageFilename;
    bool imagePropertiesSeen = false;
    std::optional<Element> markerData;
    std::vector<MarkerTypeElement> types;
};

// Gathers CellCounterElements as expat meets the elements. The parser
// calls C callbacks, which must not throw: a failure is kept and the
// parse stopped.
class ElementGathering {
public:
    explicit ElementGathering(XML_Parser parser) : parser_(parser)
    {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &ElementGathering::OnStart, &ElementGathering::OnEnd);
        XML_SetCharacterDataHandler(parser, &ElementGathering::OnText);
        XML_SetEntityDeclHandler(parser, &ElementGathering::OnEntity);
    }

    CellCounterElements elements;
    std::exception_ptr failure;

    // The innermost element open where the parse stopped, "<Marker_Data> of
    // line 2"; empty when none is.
    std::string OpenElement() const
    {
        if (open_.empty())
            return {};
        return "<" + open_.back().name + "> of line " + std::to_string(open_.back().line);
    }

private:
    enum class Role { Other, Root, ImageProperties, MarkerData, MarkerType, Marker, Text };

    struct Open {
        std::string name;
        long line;
        Role role;
        std::string *text; // where the text directly inside goes, if it is read
    };

    template <typename Step>
    static void Guarded(void *self, Step step)
    {
        auto &gathering = *static_cast<ElementGathering *>(self);
        try {
            step(gathering);
        } catch (...) {
            gathering.failure = std::current_exception();
            XML_StopParser(gathering.parser_, XML_FALSE);
        }
    }

    static void OnStart(void *self, const XML_Char *name, const XML_Char ** /*attributes*/)
    {
        Guarded(self, [name](ElementGathering &g) { g.Start(name); });
    }
    static void OnEnd(void *self, const XML_Char * /*name*/)
    {
        Guarded(self, [](ElementGathering &g) { g.open_.pop_back(); });
    }
    static void OnText(void *self, const XML_Char *text, int length)
    {
        Guarded(self, [text, length](ElementGathering &g) {
            if (!g.open_.empty() && g.open_.back().text)
                g.open_.back().text->append(text, std::size_t(length));
        });
    }
    // An entity would let a small file stand for text of any size; Cell
    // Counter writes none.
    static void OnEntity(void *self, const XML_Char *name, int, const XML_Char *, int, const XML_Char *,
                         const XML_Char *, const XML_Char *, const XML_Char *)
    {
        Guarded(self, [name](ElementGathering &g) {
            throw Error("line " + std::to_string(XML_GetCurrentLineNumber(g.parser_)) + ": the entity '" + name
                        + "' is declared; Cell Counter marker files declare none");
        });
    }

    void Start(std::string_view name)
    {
        const long line = long(XML_GetCurrentLineNumber(parser_));
        const Role parent = open_.empty() ? Role::Other : open_.back().role;
        Element element{std::string(name), line, {}};
        // The first child of the name, as a text element.
        auto first = [&](std::optional<Element> &slot) {
            if (slot)
                return Open{element.name, line, Role::Other, nullptr};
            slot = std::move(element);
            return Open{slot->name, line, Role::Text, &slot->text};
        };
        Open open{element.name, line, Role::Other, nullptr};
        if (open_.empty()) {
            elements.root = element;
            open.role = Role::Root;
        } else if (parent == Role::Root && name == "Image_Properties" && !elements.imagePropertiesSeen) {
            elements.imagePropertiesSeen = true;
            open.role = Role::ImageProperties;
        } else if (parent == Role::Root && name == "Marker_Data" && !elements.markerData) {
            elements.markerData = element;
            open.role = Role::MarkerData;
        } else if (parent == Role::ImageProperties && name == "Image_Filename") {
            open = first(elements.imageFilename);
        } else if (parent == Role::MarkerData && name == "Marker_Type") {
            elements.types.push_back({std::move(element), {}, {}, {}});
            open.role = Role::MarkerType;
        } else if (parent == Role::MarkerType && name == "Type") {
            open = first(elements.types.back().type);
        } else if (parent == Role::MarkerType && name == "Name") {
            open = first(elements.types.back().name);
        } else if (parent == Role::MarkerType && name == "Marker") {
            elements.types.back().markers.push_back({std::move(element), {}, {}, {}});
            open.role = Role::Marker;
        } else if (parent == Role::Marker && (name == "MarkerX" || name == "MarkerY" || name == "MarkerZ")) {
            MarkerElement &marker = elements.types.back().markers.back();
            open = first(name == "MarkerX" ? marker.x : name == "MarkerY" ? marker.y : marker.z);
        }
        open_.push_back(std::move(open));
    }

    XML_Parser parser_;
    std::vector<Open> open_;
};

std::string ParserFinding(XML_Error error)
{
    // expat words it "not well-formed (invalid token)", after the message's
    // own "not well-formed XML".
    if (error == XML_ERROR_INVALID_TOKEN)
        return "invalid token";
    return XML_ErrorString(error);
}

bool IsNameByte(char c, bool first)
{
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
    const bool digit = byte >= '0' && byte <= '9';
    return letter || c == '_' || c == ':' || (!first && (digit || c == '.' || c == '-'));
}

// Whether the text after a "&" makes a reference: "#38;", "#x26;" or a
// name and ";".
bool StartsReference(std::string_view rest)
{
    std::size_t end = 0;
    if (rest.starts_with("#x")) {
        end = 2;
        while (end < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[end])))
            ++end;
        return end > 2 && end < rest.size() && rest[end] == ';';
    }
    if (rest.starts_with('#')) {
        end = 1;
        while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9')
            ++end;
        return end > 1 && end < rest.size() && rest[end] == ';';
    }
    while (end < rest.size() && IsNameByte(rest[end], end == 0))
        ++end;
    return end > 0 && end < rest.size() && rest[end] == ';';
}

// The plug-in writes the picture's title and the types' names as they
// are, so a "&" in them stands bare, where XML allows only a reference;
// such a "&" is read as itself. `escaped` holds the text when it had to
// be changed. A "&" is a byte of its own in every encoding left to the
// parser to decode.
std::string_view WithBareAmpersandsEscaped(std::string_view text, std::string &escaped)
{
    if (text.find('&') == std::string_view::npos)
        return text;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        escaped += text[i];
        if (text[i] == '&' && !StartsReference(text.substr(i + 1)))
            escaped += "amp;";
    }
    return escaped;
}

CellCounterElements ParseElements(std::string_view bytes)
{
    // Text saved anew as UTF-16 often keeps a declaration of UTF-8: the
    // mark decides. Other files are decoded as they declare.
    const ByteOrderMark mark = ByteOrderMarkOf(bytes);
    const bool utf16 = mark == ByteOrderMark::Utf16LittleEndian || mark == ByteOrderMark::Utf16BigEndian;
    const DecodedText decoded(bytes);
    std::string escaped;
    std::string_view text = WithBareAmpersandsEscaped(decoded.view(), escaped);
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(utf16 ? "UTF-8" : nullptr), &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    ElementGathering gathering(parser.get());
    bool parsed = true;
    do {
        const std::string_view part = text.substr(0, kParseBytes);
        text.remove_prefix(part.size());
        parsed = XML_Parse(parser.get(), part.data(), int(part.size()), text.empty()) == XML_STATUS_OK;
    } while (parsed && !text.empty());
    if (gathering.failure)
        std::rethrow_exception(gathering.failure);
    if (parsed)
        return std::move(gathering.elements);
    const XML_Error error = XML_GetErrorCode(parser.get());
    if (error == XML_ERROR_NO_ELEMENTS)
        throw Error("no element: not a Cell Counter marker file");
    std::string finding = ParserFinding(error);
    if (error == XML_ERROR_TAG_MISMATCH)
        finding += "; " + gathering.OpenElement() + " is still open";
    throw Error("line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", column "
                + std::to_string(XML_GetCurrentColumnNumber(parser.get()) + 1) + ": not well-formed XML (" + finding
                + ")");
}

std::string At(const Element &element) { return "line " + std::to_string(element.line) + ": <" + element.name + ">"; }

// The element's text with blanks around it dropped, as the plug-in reads it
// (String.trim).
std::string_view TextOf(const Element &element)
{
    std::string_view view = element.text;
    while (!view.empty() && static_cast<unsigned char>(view.front()) <= ' ')
        view.remove_prefix(1);
    while (!view.empty() && static_cast<unsigned char>(view.back()) <= ' ')
        view.remove_suffix(1);
    return view;
}

const Element &Child(const Element &parent, const std::optional<Element> &child, const char *name)
{
    if (!child)
        throw Error(At(parent) + " has no <" + name + ">");
    return *child;
}

long long WholeNumber(const Element &element)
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
decltype(auto) ForElement(const Element &element, Step step)
{
    return Placed([&element] { return At(element) + " "; }, step);
}

std::int32_t Pixel(const MarkerElement &marker, const std::optional<Element> &coordinate, const char *name)
{
    const Element &element = Child(marker.element, coordinate, name);
    return ForElement(element, [&element] { return PixelOfText(TextOf(element), PixelCentre::AtInteger); });
}

ForeignClass TypeOf(const MarkerTypeElement &markerType)
{
    const Element &typeElement = Child(markerType.element, markerType.type, "Type");
    const long long type = WholeNumber(typeElement);
    if (type < 1 || type > std::numeric_limits<int>::max())
        throw Error(At(typeElement) + " " + std::to_string(type) + " is not a type number of 1 or more");
    const std::string_view name = markerType.name ? TextOf(*markerType.name) : std::string_view();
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

// "2 channels, 3 slices, 1 frame".
std::string ShapeText(const HyperstackShape &stack)
{
    const auto counted = [](std::int64_t n, const char *one, const char *many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return counted(stack.channels, "channel", "channels") + ", " + counted(stack.slices, "slice", "slices") + ", "
           + counted(stack.frames, "frame", "frames");
}

MarkerPlane PlaneOfSlice(const Element &element, long long slice, const std::optional<HyperstackShape> &stack)
{
    if (slice < 1)
        throw Error(At(element) + " " + std::to_string(slice)
                    + " is not an image of the stack: ImageJ counts them from 1");
    if (stack) {
        if (slice > stack->Images())
            throw Error(At(element) + " " + std::to_string(slice) + " lies past the " + std::to_string(stack->Images())
                        + " images of the picture's stack (" + ShapeText(*stack) + ")");
        return stack->PlaneOf(slice);
    }
    if (slice > std::numeric_limits<std::int32_t>::max())
        throw Error(At(element) + " " + std::to_string(slice) + " lies beyond the planes Tallyra keeps");
    return {std::int32_t(slice - 1), 0};
}

// The MarkerZ of a marker on `plane`.
std::int64_t SliceOfPlane(const MarkerPlane &plane, const std::optional<HyperstackShape> &stack)
{
    if (!stack) {
        if (plane.t != 0)
            throw Error("a marker lies on time point " + std::to_string(std::int64_t(plane.t) + 1)
                        + ": Cell Counter's MarkerZ numbers the images of the stack, which only the picture's "
                          "channels, slices and frames tell; give the picture");
        return std::int64_t(plane.z) + 1;
    }
    if (plane.z < 0 || plane.t < 0 || plane.z >= stack->slices || plane.t >= stack->frames)
        throw Error("a marker lies on z " + std::to_string(std::int64_t(plane.z) + 1) + ", t "
                    + std::to_string(std::int64_t(plane.t) + 1) + ", past the picture's stack (" + ShapeText(*stack)
                    + ")");
    return stack->IndexOf(plane);
}

} // namespace

ForeignCount ReadCellCounterXml(std::string_view text, const std::optional<HyperstackShape> &stack)
{
    const CellCounterElements elements = ParseElements(text);
    const Element &root = *elements.root;
    if (root.name != kRoot)
        throw Error(At(root) + " is not <" + kRoot + ">: not a Cell Counter marker file");

    ForeignCount count;
    if (elements.imageFilename)
        count.image = TextOf(*elements.imageFilename);
    ClassNumbering numbering(count.classes);
    std::map<int, std::size_t> classOfType;
    Child(root, elements.markerData, "Marker_Data");
    for (const MarkerTypeElement &markerType : elements.types) {
        const ForeignClass foreignClass = TypeOf(markerType);
        // A type given twice is one type; its first name stands.
        const auto [known, added] = classOfType.emplace(*foreignClass.type, 0);
        if (added)
            known->second = numbering.IndexOf(foreignClass);
        for (const MarkerElement &marker : markerType.markers) {
            const std::int32_t x = Pixel(marker, marker.x, "MarkerX");
            const std::int32_t y = Pixel(marker, marker.y, "MarkerY");
            const MarkerPlane plane = marker.z ? PlaneOfSlice(*marker.z, WholeNumber(*marker.z), stack)
                                               : PlaneOfSlice(marker.element, kFlatSlice, stack);
            count.markers.push_back({known->second, x, y, plane});
        }
    }
    return count;
}

std::string CellCounterXmlText(const ForeignCount &count, const std::optional<HyperstackShape> &stack)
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
                 "</MarkerY>\r\n             <MarkerZ>", DecimalText(SliceOfPlane(m->plane, stack)).view(),
                 "</MarkerZ>\r\n         </Marker>\r\n"});
        add({"     </Marker_Type>\r\n"});
    }
    add({" </Marker_Data>\r\n</CellCounter_Marker_File>\r\n"});
    return text;
}

} // namespace tallyra
