#include "marker_formats/points_csv.h"

#include "base/error.h"
#include "base/visible_text.h"
#include "marker_formats/class_numbering.h"
#include "marker_formats/csv_records.h"
#include "marker_formats/error_place.h"
#include "marker_formats/pixel_centre.h"
#include "marker_formats/text_lines.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

namespace tallyra {

namespace {

enum Column : std::size_t { kFile, kIndex, kClass, kX, kY, kZ, kT };
constexpr std::size_t kColumnCount = std::size(kPointsColumns);

std::string Unescaped(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        switch (field[++i]) {
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case 'n':
            text += '\n';
            break;
        default:
            text += field[i];
        }
    }
    return text;
}

// The place of a value in its row, for Placed.
auto Named(const char *column)
{
    return [column] { return std::string(column) + " "; };
}

using OnRow = std::function<void(const std::vector<std::string> &fields, std::size_t line)>;

// Calls onRow for every row after the header, CSV or tab-separated.
void ForEachRow(std::string_view text, const OnRow &onRow)
{
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    if (firstLine.find('\t') == std::string_view::npos) {
        CsvRecords records(text);
        records.Next();
        while (records.Next())
            onRow(records.fields(), records.line());
        return;
    }
    ForEachLine(text, [&](std::string_view line, std::size_t number) {
        if (number == 1 || line.empty())
            return;
        std::vector<std::string> fields;
        for (std::string_view field : SplitFields(line, '\t'))
            fields.push_back(Unescaped(field));
        onRow(fields, number);
    });
}

// The plane columns the header names after file, index, class, x, y: z,
// then t.
PlaneColumns CheckHeader(std::string_view text)
{
    std::string_view firstLine = text.substr(0, text.find('\n'));
    if (firstLine.ends_with('\r'))
        firstLine.remove_suffix(1);
    const char separator = firstLine.find('\t') == std::string_view::npos ? ',' : '\t';
    const std::vector<std::string_view> header = SplitFields(firstLine, separator);
    if (header.size() < kColumnCount
        || !std::equal(std::begin(kPointsColumns), std::end(kPointsColumns), header.begin()))
        throw Error(LineAt(1) + ": the header is not file, index, class, x, y");
    if (header.size() <= kZ || header[kZ] != "z")
        return PlaneColumns::None;
    return header.size() > kT && header[kT] == "t" ? PlaneColumns::ZAndT : PlaneColumns::Z;
}

// A plane column's value: a whole number from 1, as Tallyra's text writes
// it; Tallyra's plane from 0.
std::int32_t PlaneOfField(const std::string &field)
{
    std::int32_t value = 0;
    const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || stop != field.data() + field.size() || value < 1)
        throw Error("'" + VisibleText(field) + "' is not a plane: a whole number from 1");
    return value - 1;
}

} // namespace

ForeignCount ReadPointsTable(std::string_view text)
{
    const PlaneColumns planes = CheckHeader(text);
    const std::size_t columns = planes == PlaneColumns::ZAndT ? kT + 1
                                : planes == PlaneColumns::Z   ? kZ + 1
                                                              : kColumnCount;
    ForeignCount count;
    ClassNumbering numbering(count.classes);
    std::optional<std::string> file;
    ForEachRow(text, [&](const std::vector<std::string> &fields, std::size_t line) {
        Placed(
            [line] { return LineAt(line) + ": "; },
            [&] {
                if (fields.size() < columns)
                    throw Error("the row has " + std::to_string(fields.size()) + " fields, not file, index, class, x"
                                + (columns == kColumnCount ? " and y"
                                   : columns == kZ + 1     ? ", y and z"
                                                           : ", y, z and t"));
                if (file && fields[kFile] != *file)
                    throw Error("a row of " + VisibleText(fields[kFile]) + " after rows of " + VisibleText(*file)
                                + "; the rows of one marker file make a count, so keep those of one file");
                if (!file)
                    file = fields[kFile];
                const std::int32_t x =
                    Placed(Named("x"), [&] { return PixelOfText(fields[kX], PixelCentre::AtInteger); });
                const std::int32_t y =
                    Placed(Named("y"), [&] { return PixelOfText(fields[kY], PixelCentre::AtInteger); });
                MarkerPlane plane;
                if (planes != PlaneColumns::None)
                    plane.z = Placed(Named("z"), [&] { return PlaneOfField(fields[kZ]); });
                if (planes == PlaneColumns::ZAndT)
                    plane.t = Placed(Named("t"), [&] { return PlaneOfField(fields[kT]); });
                count.markers.push_back({numbering.IndexOf({fields[kClass], std::nullopt, std::nullopt}), x, y, plane});
            });
    });
    return count;
}

std::string PointsCsvText(const ForeignCount &count, const std::string &file)
{
    std::vector<std::string> classes;
    for (const ForeignClass &foreignClass : count.classes)
        classes.push_back(CsvField(foreignClass.name));
    const std::string fileField = CsvField(file);
    const PlaneColumns planes = PlaneColumnsOf(count);
    std::string text = "file,index,class,x,y";
    text += planes == PlaneColumns::ZAndT ? ",z,t\n" : planes == PlaneColumns::Z ? ",z\n" : "\n";
    for (std::size_t i = 0; i < count.markers.size(); ++i) {
        const ForeignMarker &m = count.markers[i];
        text += fileField + ',' + std::to_string(i + 1) + ',' + classes[m.classIndex] + ','
                + ShortestNumber(CentreOf(m.x, PixelCentre::AtInteger)) + ','
                + ShortestNumber(CentreOf(m.y, PixelCentre::AtInteger));
        if (planes != PlaneColumns::None)
            text += ',' + std::to_string(std::int64_t(m.plane.z) + 1);
        if (planes == PlaneColumns::ZAndT)
            text += ',' + std::to_string(std::int64_t(m.plane.t) + 1);
        text += '\n';
    }
    return text;
}

} // namespace tallyra
