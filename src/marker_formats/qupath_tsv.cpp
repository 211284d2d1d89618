#include "marker_formats/qupath_tsv.h"

#include "base/error.h"
#include "base/visible_text.h"
#include "marker_formats/class_numbering.h"
#include "marker_formats/error_place.h"
#include "marker_formats/pixel_centre.h"
#include "marker_formats/text_lines.h"

#include <algorithm>
#include <charconv>

namespace tallyra {

namespace {

constexpr char kTab = '\t';
// QuPath writes a class of none so when it reads a file back.
constexpr std::string_view kNoClass = "null";

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

struct Columns {
    std::size_t x = 0;
    std::size_t y = 0;
    std::optional<std::size_t> z;
    std::optional<std::size_t> t;
    std::optional<std::size_t> className;
};

std::optional<std::size_t> ColumnNamed(const std::vector<std::string_view> &header, std::string_view name)
{
    const auto found = std::find(header.begin(), header.end(), name);
    return found == header.end() ? std::nullopt : std::optional<std::size_t>(std::size_t(found - header.begin()));
}

Columns ColumnsOf(std::string_view headerLine)
{
    std::vector<std::string_view> header = SplitFields(headerLine, kTab);
    for (std::string_view &name : header)
        name = Trimmed(name);
    const auto x = ColumnNamed(header, "x");
    const auto y = ColumnNamed(header, "y");
    if (!x || !y)
        throw Error(LineAt(1) + ": the header names no x and y columns");
    return {*x, *y, ColumnNamed(header, "z"), ColumnNamed(header, "t"), ColumnNamed(header, "class")};
}

// The place of a value in its row, for Placed.
auto Named(const char *column)
{
    return [column] { return std::string(column) + " "; };
}

std::string_view Field(const std::vector<std::string_view> &fields, std::optional<std::size_t> column)
{
    return column && *column < fields.size() ? Trimmed(fields[*column]) : std::string_view();
}

// A plane index of the row, 0 where the column or its value is missing.
std::int32_t PlaneIndex(const std::vector<std::string_view> &fields, std::optional<std::size_t> column,
                        const char *name)
{
    const std::string_view text = Field(fields, column);
    if (text.empty())
        return 0;
    std::int32_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size() || value < 0)
        throw Error(std::string(name) + " '" + VisibleText(text) + "' is not a plane: a whole number from 0");
    return value;
}

// A class name that neither splits its row nor ends it.
std::string OneField(std::string_view name)
{
    std::string field(name);
    std::replace_if(
        field.begin(), field.end(), [](char c) { return c == kTab || c == '\n' || c == '\r'; }, ' ');
    return field;
}

} // namespace

ForeignCount ReadQupathTsv(std::string_view text)
{
    ForeignCount count;
    ClassNumbering numbering(count.classes);
    std::optional<Columns> columns;
    ForEachLine(text, [&](std::string_view line, std::size_t number) {
        if (!columns) {
            columns = ColumnsOf(line);
            return;
        }
        if (Trimmed(line).empty())
            return;
        Placed([number] { return LineAt(number) + ": "; },
               [&] {
                   const std::vector<std::string_view> fields = SplitFields(line, kTab);
                   if (std::max(columns->x, columns->y) >= fields.size())
                       throw Error("the row has no x and y");
                   const std::int32_t x =
                       Placed(Named("x"), [&] { return PixelOfText(fields[columns->x], PixelCentre::AtHalf); });
                   const std::int32_t y =
                       Placed(Named("y"), [&] { return PixelOfText(fields[columns->y], PixelCentre::AtHalf); });
                   const MarkerPlane plane{PlaneIndex(fields, columns->z, "z"), PlaneIndex(fields, columns->t, "t")};
                   std::string_view className = Field(fields, columns->className);
                   if (className == kNoClass)
                       className = {};
                   count.markers.push_back(
                       {numbering.IndexOf({std::string(className), std::nullopt, std::nullopt}), x, y, plane});
               });
    });
    if (!columns)
        throw Error("the file is empty: no header");
    return count;
}

std::string QupathTsvText(const ForeignCount &count)
{
    std::vector<std::string> names;
    for (const ForeignClass &foreignClass : count.classes)
        names.push_back(OneField(foreignClass.name));
    const bool planes = PlaneColumnsOf(count) != PlaneColumns::None;
    std::string text = planes ? "x\ty\tz\tt\tclass\t\n" : "x\ty\tclass\t\n";
    for (const ForeignMarker &m : count.markers) {
        text += ShortestNumber(CentreOf(m.x, PixelCentre::AtHalf));
        text += kTab;
        text += ShortestNumber(CentreOf(m.y, PixelCentre::AtHalf));
        text += kTab;
        if (planes) {
            text += std::to_string(m.plane.z);
            text += kTab;
            text += std::to_string(m.plane.t);
            text += kTab;
        }
        text += names[m.classIndex];
        text += '\n';
    }
    return text;
}

} // namespace tallyra
