#include "marker_formats/napari_csv.h"

#include "base/error.h"
#include "base/visible_text.h"
#include "marker_formats/class_numbering.h"
#include "marker_formats/csv_records.h"
#include "marker_formats/error_place.h"
#include "marker_formats/pixel_centre.h"
#include "marker_formats/single_plane.h"
#include "marker_formats/text_lines.h"

#include <algorithm>
#include <unordered_map>

namespace tallyra {

namespace {

constexpr std::string_view kAxisPrefix = "axis-";
// Two axes are a flat picture's row and column.
constexpr std::size_t kPictureAxes = 2;
// Before them, at most the plane's z and t.
constexpr std::size_t kPlaneAxes = 2;

std::string AxisName(std::size_t axis) { return std::string(kAxisPrefix) + std::to_string(axis); }

struct Columns {
    std::vector<std::size_t> axes; // the column of axis-0, axis-1, ...
    std::optional<std::size_t> className;
    std::size_t needed = 0; // the fields a row must have
};

Columns ColumnsOf(const std::vector<std::string> &header, const std::optional<std::string> &classColumn)
{
    Columns columns;
    // Looked up, not searched: a header of many axes would take time in
    // the square of their number. A name given twice is its first column.
    std::unordered_map<std::string_view, std::size_t> columnOf;
    for (std::size_t i = 0; i < header.size(); ++i)
        columnOf.emplace(header[i], i);
    auto column = [&columnOf](const std::string &name) -> std::optional<std::size_t> {
        const auto found = columnOf.find(name);
        return found == columnOf.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    };
    for (std::size_t axis = 0;; ++axis) {
        const auto found = column(AxisName(axis));
        if (!found)
            break;
        columns.axes.push_back(*found);
    }
    if (columns.axes.size() < kPictureAxes)
        throw Error(LineAt(1) + ": the header names no columns axis-0 and axis-1");
    columns.className = column(classColumn.value_or(kNapariClassColumn));
    if (classColumn && !columns.className)
        throw Error(LineAt(1) + ": the header has no column '" + *classColumn + "' for the classes");
    columns.needed = *std::max_element(columns.axes.begin(), columns.axes.end()) + 1;
    if (columns.className)
        columns.needed = std::max(columns.needed, *columns.className + 1);
    return columns;
}

auto AxisPlace(std::size_t axis)
{
    return [axis] { return AxisName(axis) + " "; };
}

// The axes before t of a point: "axis-0 5".
std::string OuterAxesOf(const std::vector<std::string> &fields, const Columns &columns, std::size_t outerAxes)
{
    std::string plane;
    for (std::size_t axis = 0; axis < outerAxes; ++axis) {
        const std::string &value = fields[columns.axes[axis]];
        const auto coordinate = ParseCoordinate(value);
        if (!coordinate)
            throw Error(AxisName(axis) + " '" + VisibleText(value) + "' is not a number");
        plane += (axis > 0 ? ", " : "") + AxisName(axis) + " " + ShortestNumber(*coordinate);
    }
    return plane;
}

// The plane of the point along one axis, from 0.
std::int32_t PlaneAlong(const std::vector<std::string> &fields, const Columns &columns, std::size_t axis)
{
    return Placed(AxisPlace(axis), [&] {
        const std::int32_t plane = PixelOfText(fields[columns.axes[axis]], PixelCentre::AtInteger);
        if (plane < 0)
            throw Error("'" + VisibleText(fields[columns.axes[axis]]) + "' lies before the first plane");
        return plane;
    });
}

} // namespace

ForeignCount ReadNapariCsv(std::string_view text, const std::optional<std::string> &classColumn)
{
    CsvRecords records(text);
    if (!records.Next())
        throw Error("the file is empty: no header");
    const Columns columns = ColumnsOf(records.fields(), classColumn);
    const std::size_t planeAxes = columns.axes.size() - kPictureAxes;
    const std::size_t outerAxes = planeAxes > kPlaneAxes ? planeAxes - kPlaneAxes : 0;
    ForeignCount count;
    ClassNumbering numbering(count.classes);
    SinglePlane plane;
    while (records.Next()) {
        const std::vector<std::string> &fields = records.fields();
        Placed([&records] { return LineAt(records.line()) + ": "; },
               [&] {
                   if (fields.size() < columns.needed)
                       throw Error("the row has " + std::to_string(fields.size()) + " fields, too few for its columns");
                   if (outerAxes > 0)
                       plane.Note(OuterAxesOf(fields, columns, outerAxes));
                   MarkerPlane at;
                   if (planeAxes >= 1)
                       at.z = PlaneAlong(fields, columns, planeAxes - 1);
                   if (planeAxes >= 2)
                       at.t = PlaneAlong(fields, columns, planeAxes - 2);
                   const std::size_t yAxis = planeAxes;
                   const std::size_t xAxis = planeAxes + 1;
                   const std::int32_t y = Placed(AxisPlace(yAxis), [&] {
                       return PixelOfText(fields[columns.axes[yAxis]], PixelCentre::AtInteger);
                   });
                   const std::int32_t x = Placed(AxisPlace(xAxis), [&] {
                       return PixelOfText(fields[columns.axes[xAxis]], PixelCentre::AtInteger);
                   });
                   const std::string className = columns.className ? fields[*columns.className] : std::string();
                   count.markers.push_back({numbering.IndexOf({className, std::nullopt, std::nullopt}), x, y, at});
               });
    }
    return count;
}

std::string NapariCsvText(const ForeignCount &count)
{
    std::vector<std::string> labels;
    for (const ForeignClass &foreignClass : count.classes)
        labels.push_back(CsvField(foreignClass.name));
    const PlaneColumns planes = PlaneColumnsOf(count);
    const std::size_t planeAxes = planes == PlaneColumns::ZAndT ? 2 : planes == PlaneColumns::Z ? 1 : 0;
    std::string text = "index,";
    for (std::size_t axis = 0; axis < planeAxes + kPictureAxes; ++axis)
        text += AxisName(axis) + ',';
    text += std::string(kNapariClassColumn) + "\n";
    for (std::size_t i = 0; i < count.markers.size(); ++i) {
        const ForeignMarker &m = count.markers[i];
        text += std::to_string(i) + ',';
        if (planeAxes == 2)
            text += std::to_string(m.plane.t) + ',';
        if (planeAxes >= 1)
            text += std::to_string(m.plane.z) + ',';
        text += ShortestNumber(CentreOf(m.y, PixelCentre::AtInteger)) + ','
                + ShortestNumber(CentreOf(m.x, PixelCentre::AtInteger)) + ',' + labels[m.classIndex] + '\n';
    }
    return text;
}

} // namespace tallyra
