/*
 * Converts one marker file from any of the supported formats to another. Run settles the output's
 * format and the reading options first, then loads the whole input into memory, then picks the
 * picture name and class labels for the output, and only at the end calls the writer. A usage
 * mistake or an unreadable input therefore throws before the output is touched. The helpers turn
 * --from, --to and the output's name into a format, and the definition at the end ties help,
 * options and Run together for the batch program.
 */
#include "base/error.h"
#include "marker_formats/class_labels.h"
#include "marker_formats/marker_file_writing.h"
#include "marker_formats/picture_name.h"
#include "batch/command.h"
#include "batch/marker_reading.h"
#include "batch/picture_arguments.h"

#include <array>

namespace tallyra::batch {

namespace {

constexpr Option kFromOption{"--from", "", true};
constexpr Option kToOption{"--to", "", true};
// The help also names --classes, --class-names and --class-column, which are not in this array, so
// editing it does not change them.
constexpr std::array kOptions{kOutputOption, kFromOption, kToOption, kImageOption};
// Options whose value is the path of a file that the command writes; the definition passes them on
// apart from the full list.
constexpr std::array kWrites{kOutputOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch markers IN -o OUT [--from FORMAT] [--to FORMAT]
           [--classes MAP] [--class-names NAMES] [--image NAME]
           [--class-column NAME]

Converts one count between Tallyra's marker text and the files of the
programs labs count with, without losing a marker or a class. IN's format
is told from its content unless --from names it; OUT's follows its name
(.txt Tallyra, .xml Cell Counter, .geojson QuPath, .pnt DotDotGoose) unless
--to names it, as it must for .csv and .tsv. OUT is written whole or not
at all.

Formats:
  tallyra         the marker text file of "Export markers to text"
  cellcounter     the XML of ImageJ/Fiji's Cell Counter plug-in, written as
                  the plug-in writes it: types 1 to 4 (or more), MarkerZ 1
                  on a flat picture,
                  Image_Filename the picture's file name, which the plug-in
                  checks against the picture it loads the file onto
  qupath-geojson  QuPath's GeoJSON: one MultiPoint annotation per class,
                  classified by the class's name; read back also as a bare
                  array of features, Point geometries and older QuPaths'
                  properties; features of other shapes are passed over
  qupath-tsv      QuPath's points TSV: x, y and class columns
  napari          napari's points CSV: index, axis-0 (the row, y), axis-1
                  (the column, x) and the class in a property column, label
                  unless --class-column names another
  dotdotgoose     a DotDotGoose project (.pnt) of one picture; a project of
                  several gives the picture that --image names
  points          the table that 'tallyra-batch points' prints

Classes: a count of Tallyra's own is written with its classes named R, G,
B and K (Cell Counter's types 1 to 4), or by the lab's names of
--class-names or of the tallyra-classes.txt beside IN, or as --classes
names them; a count read from another program keeps the names it had
there, --classes only placing them among R, G, B and K, the lab's names
naming only the classes called by their letters. Read back, a class
named R, G, B or K keeps its letter, and one of the lab's names takes
its class's letter (give the same names to read a file they were
written into: QuPath's and napari's files keep only the classes with
markers, and their order alone would place them wrong).

Coordinates: Tallyra's markers lie on whole pixels, a centre (x, y) being
the pixel of column x and row y, as Cell Counter's (ImageJ's integer pixel
coordinates) and napari's (pixel centres on whole coordinates) do. QuPath
and DotDotGoose keep coordinates from the picture's top-left corner, pixel
x covering x to x + 1, so a marker is written at the pixel's centre, x +
0.5, and read back on the pixel its point falls in. A point is taken to the
pixel whose centre is nearest, a point half-way between two to the right
or lower one; so every marker converted there and back lies where it lay.
Where a format keeps one list per class (Cell Counter, QuPath's GeoJSON,
DotDotGoose), the markers come back grouped by class.

Planes: a stack's count keeps each marker on its plane, z and t. Tallyra's
text gives them after x and y, from 1; the points table in its z and t
columns, from 1; QuPath's TSV in its z and t columns and its GeoJSON in
each points object's plane, one object per class and plane, from 0;
napari's axis-0 is z before y and x (3-D points), or t before z (4-D).
Cell Counter's MarkerZ is ImageJ's stack index, from 1, over every
channel, slice and frame (channels fastest): with --image naming the
stack as a TIFF at hand it is taken to its z and t, the channel going,
and written back as the plane's first channel; without the picture it is
taken as z, as of a stack of one channel and one frame (a warning says
so). DotDotGoose keeps no plane: a count with markers beyond the first
plane is refused rather than flattened.

Options:
  -o, --output OUT  the file to write
  --from FORMAT     IN's format, when it is not to be told from IN
  --to FORMAT       OUT's format, when it is not to be told from OUT's name
  --image NAME      the picture counted: the first line of Tallyra's text,
                    Cell Counter's Image_Filename and the picture of a
                    DotDotGoose project (by its file name; needed for these
                    two when IN names none); chooses the picture of a
                    DotDotGoose project of several; where it is a TIFF at
                    hand, its stack places Cell Counter's MarkerZ and
                    gives Tallyra's text its plane columns
  -h, --help        show this help
)";

// Serves --from and --to alike, which is why the message is built from the option's own name. The
// option must have been given, since Required fetches its value; callers check Has first.
MarkerFormat FormatOption(const Arguments &arguments, const Option &option)
{
    const std::string name = arguments.Required(option.name);
    // An unknown name gives an empty optional and not a default format, so a misspelt format ends
    // the command with the list of accepted names.
    const auto format = MarkerFormatNamed(name);
    if (!format)
        throw UsageError("option " + std::string(option.name)
                         + " takes tallyra, cellcounter, qupath-geojson, "
                           "qupath-tsv, napari, dotdotgoose or points, not '"
                         + name + "'");
    return *format;
}

// An explicit --to wins and the name is then not looked at: "-o count.csv --to napari" is napari.
// Without --to the name decides, and a name such as count.csv, which fits more than one format, is
// a usage error.
MarkerFormat OutputFormat(const Arguments &arguments, const std::string &output)
{
    if (arguments.Has(kToOption.name))
        return FormatOption(arguments, kToOption);
    const auto format = MarkerFormatOfName(output);
    if (!format)
        throw UsageError("the format of '" + output + "' is not told by its name; give --to FORMAT");
    return *format;
}

int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    // No operand and two operands are refused alike, because one run converts exactly one count.
    if (operands.size() != 1)
        throw UsageError("markers takes one marker file, IN");
    const std::string output = arguments.Required(kOutputOption.name);
    // Settled before the marker file is read, so that a bad --to or an ambiguous output name is
    // reported at once.
    const MarkerFormat to = OutputFormat(arguments, output);
    // Stays empty when --image is not given. It is used twice: for reading, where it can choose
    // the picture of a project and give the stack, and below as the picture name written to the
    // output.
    const auto image = arguments.Value(kImageOption.name);
    MarkerReading reading = MarkerReadingFrom(arguments, image);
    // Has to stand between MarkerReadingFrom, which fills the reading, and ReadMarkers, which uses
    // it. Without --from the format is left as it was filled in.
    if (arguments.Has(kFromOption.name))
        reading.format = FormatOption(arguments, kFromOption);

    // The content is complete in memory before the writer is called, so an error in the input
    // cannot leave half an output behind.
    const MarkerFileContent content = ReadMarkers(operands[0], reading);
    MarkerWriting writing;
    writing.format = to;
    // A name given with --image replaces the one found in the input. The result may still be empty
    // when neither has one, which is tested further down.
    writing.image = image.value_or(content.image);
    writing.source = operands[0];
    // The stack that served to read the planes is handed to the writer too, so both directions
    // count channels, slices and frames the same way.
    writing.stack = reading.stack;
    // A map places another program's classes where it reads them; it names
    // the classes only of a count of Tallyra's own. The lab's names name
    // the classes that neither names.
    const bool named = reading.classes.IsGiven() && content.format == MarkerFormat::Tallyra;
    // The test above uses the format the content was read as, which may have been detected and not
    // asked for. With --classes and a Tallyra count the labels are the map's; with --classes and a
    // Cell Counter file they are the file's own, the map having done its work during reading. The
    // lab's names are then applied to whichever was chosen.
    writing.labels = WithClassNames(named ? reading.classes.Labels() : content.labels, reading.names);
    // Must come after writing.image is set, and before the writer runs. Only formats that store a
    // picture name need one; the others are written with the name left empty.
    if (NamesItsPicture(to) && PictureFileName(writing.image).empty())
        throw UsageError(std::string(MarkerFormatName(to)) + " files name the picture counted, and " + operands[0]
                         + " names none; give --image NAME");
    // Running the writer inside NamingFile ties an error to the output's path, as the input's path
    // would mislead here.
    NamingFile(output, [&] { WriteMarkerFile(output, content.markers, writing); });
    return kDone;
}

} // namespace

// The one object here outside the unnamed namespace. Designated initialisers have to follow the
// order in which the members are declared, so keep that order when adding one.
const CommandDefinition kMarkersCommand{
    .help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true, .writes = kWrites};

} // namespace tallyra::batch
