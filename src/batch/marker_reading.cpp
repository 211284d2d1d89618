#include "batch/marker_reading.h"

#include "base/error.h"
#include "marker_formats/class_names_file.h"
#include "batch/counted_picture.h"
#include "batch/error_report.h"
#include "batch/picture_arguments.h"

#include <algorithm>
#include <filesystem>

namespace tallyra::batch {

const std::string_view kMarkerFilesHelp = R"(
Marker files:
  Besides Tallyra's marker text, a marker file may be a count of another
  program, told by its content: the XML of ImageJ/Fiji's Cell Counter, a
  GeoJSON or points TSV of QuPath, a points CSV of napari, a DotDotGoose
  project (.pnt), or the table that 'tallyra-batch points' prints. Their
  classes become R, G, B and K: Cell Counter's types 1 to 4, or else the
  first four classes of the file in its order, a class named R, G, B or K
  keeping its letter; before either, a class of one of the lab's names
  (--class-names) takes that name's letter. A marker of a class with no
  place stops the command, naming the class; --classes places it. Each
  marker lies on the pixel its coordinates fall on ('tallyra-batch markers
  --help' tells the rules).

  --classes MAP        where the classes go, as R=Ki67+,G=Ki67-,B=1,K=2:
                       class names or Cell Counter type numbers; a letter
                       may take several
  --class-column NAME  napari's column of the classes (default label)
  --class-names NAMES  the lab's names of the classes, as
                       R=NeuN+,G=GFP+,B=double: no comma or = in a name,
                       each letter once. Without it, the names of the
                       tallyra-classes.txt beside the first marker file (in
                       it, for a folder), one R=NeuN+ a line, UTF-8, lines
                       beginning with # passed over
)";

std::optional<std::string> ClassNamesFileOf(const Arguments &arguments)
{
    if (arguments.Has(kClassNamesOption.name))
        return std::nullopt;
    const auto &operands = arguments.Operands();
    const std::optional<std::string> first =
        operands.empty() ? arguments.Value(kMarkersOption.name) : std::optional(operands.front());
    if (!first)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path path(*first);
    const auto file = ClassNamesFileIn(std::filesystem::is_directory(path, error) ? path : path.parent_path());
    return file ? std::optional(file->string()) : std::nullopt;
}

MarkerReading MarkerReadingFrom(const Arguments &arguments, const std::optional<std::string> &picture)
{
    MarkerReading reading;
    if (const auto map = arguments.Value(kClassesOption.name)) {
        try {
            reading.classes = ClassMap::Parse(*map);
        } catch (const Error &e) {
            throw UsageError("option --classes: " + std::string(e.what()));
        }
    }
    if (const auto names = arguments.Value(kClassNamesOption.name)) {
        try {
            reading.names = ClassNames::Parse(*names);
        } catch (const Error &e) {
            throw UsageError("option --class-names: " + std::string(e.what()));
        }
    } else if (const auto file = ClassNamesFileOf(arguments)) {
        NamingFile(*file, [&] { reading.names = ReadClassNamesFile(*file); });
    }
    reading.classColumn = arguments.Value(kClassColumnOption.name);
    reading.picture = picture;
    if (picture)
        NamingFile(*picture, [&] { reading.stack = StackAt(*picture); });
    return reading;
}

MarkerFileContent ReadMarkers(const std::string &path, const MarkerReading &reading)
{
    MarkerFileContent content = NamingFile(path, [&] { return ReadMarkerFile(path, reading); });
    WarnOfSlicesAsZ(path, content, reading);
    return content;
}

void WarnOfSlicesAsZ(const std::string &path, const MarkerFileContent &content, const MarkerReading &reading)
{
    if (content.format != MarkerFormat::CellCounter || reading.stack)
        return;
    if (std::any_of(content.markers.begin(), content.markers.end(), [](const MarkerLine &m) { return m.plane.z > 0; }))
        ReportWarning(path
                      + ": MarkerZ is read as z, the stack's channels and frames being unknown; where the "
                        "picture has several, give it with --image");
}

} // namespace tallyra::batch
