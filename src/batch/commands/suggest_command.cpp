#include "base/error.h"
#include "base/file_extension.h"
#include "picture_files/bmp_reader.h"
#include "markers/marker_store.h"
#include "detection/blob_finder.h"
#include "detection/search_area.h"
#include "marker_formats/marker_file_writing.h"
#include "batch/command.h"
#include "batch/error_report.h"
#include "batch/photo_reader.h"
#include "batch/picture_arguments.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tallyra::batch {

namespace {

constexpr Option kDiameterOption{"--diameter", "", true};
constexpr Option kThresholdOption{"--threshold", "", true};
constexpr Option kClassOption{"--class", "", true};
constexpr Option kDarkOption{"--dark", "", false};
constexpr std::array kOptions{kOutputOption, kDiameterOption, kThresholdOption, kClassOption, kMaskOption, kDarkOption};
constexpr std::array kReads{kMaskOption};
constexpr std::array kWrites{kOutputOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch suggest PICTURE -o OUT.txt --diameter D [--threshold T]
           [--class R|G|B|K] [--mask MASK.bmp] [--dark]

Finds round objects of about D pixels across, such as nuclei, and writes
one marker at the centre of each as a marker text file, as "Export markers
to text" writes it: suggestions for "Import markers from text" (Ctrl+I),
which the counter then confirms, removes (right click), adds to and
relabels (C) before exporting the count. OUT is written whole or not at
all. PICTURE is read as convert reads it (BMP, JPEG, TIFF, PNG); 16-bit
samples are first stretched as convert --stretch does.

Method: a scale-space blob detector at one scale (Lindeberg 1998, "Feature
detection with automatic scale selection", IJCV 30(2):79-116):
  1. the luminance 0.299 R + 0.587 G + 0.114 B;
  2. its scale-normalised Laplacian of Gaussian, -sigma^2 (Lxx + Lyy), at
     sigma = D / (2 sqrt 2), the scale at which a disc of diameter D gives
     the strongest response; negated for --dark. A separable Gaussian
     reaching 4 sigma, the edges mirrored, then the 5-point Laplacian.
     For sigma of 6 pixels and more, the picture is first averaged over
     blocks of floor(sigma/3) pixels square and the Gaussian narrowed to
     match (the filter keeps at least 3 samples a sigma);
  3. the noise: 1.4826 x the median absolute deviation of the response
     (from at most 2^20 evenly spaced values), or the response's spread
     from rounding the samples to whole numbers, whichever is larger;
  4. candidates: responses higher than their 8 neighbours, at least T
     times the noise, curving down in every direction (the Hessian of
     the response negative definite, which drops ridges such as the
     crease at a sloped picture's edge), and not the rim that the
     Laplacian rings an object of the other polarity with (no response
     of the other sign more than twice as strong within D/2 + 2 sigma);
     placed between samples by a parabola through each neighbour pair
     and rounded to the nearest pixel;
  5. of candidates closer than D / 2 to each other, the strongest is kept.
Markers come in reading order, by row, then column.

Options:
  -o, --output OUT   the marker text file to write
  --diameter D       the objects' diameter in pixels: a number from 2 to
                     the picture's width and height
  --threshold T      how many times the noise a response must reach, a
                     number above 0 (default 5): lower finds fainter
                     objects and more false ones
  --class C          the class of the markers: R, G, B or K (default R)
  --mask MASK.bmp    search only where the mask is not white: the markers
                     of a mask that "Save markers as a bitmap" wrote, or
                     any BMP of the picture's size painted over the area
  --dark             find dark objects on a bright field, such as stained
                     nuclei in bright-field pictures
  -h, --help         show this help
)";

double Decimal(const Arguments &arguments, const Option &option, double least, bool leastAllowed,
               const std::string &range)
{
    const std::string text = arguments.Required(option.name);
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const bool above = leastAllowed ? value >= least : value > least;
    if (error != std::errc() || stop != end || !std::isfinite(value) || !above)
        throw UsageError("option " + std::string(option.name) + " takes " + range + ", not '" + text + "'");
    return value;
}

MarkerClass ClassFrom(const Arguments &arguments)
{
    const auto text = arguments.Value(kClassOption.name);
    if (!text)
        return MarkerClass::R;
    const auto markerClass = text->size() == 1 ? ClassFromLetter((*text)[0]) : std::nullopt;
    if (!markerClass)
        throw UsageError("option --class takes R, G, B or K, not '" + *text + "'");
    return *markerClass;
}

// The mask goes down to a bit a pixel before the photo is read, so that the
// two are never both whole in memory.
std::optional<SearchArea> AreaFrom(const Arguments &arguments)
{
    const auto path = arguments.Value(kMaskOption.name);
    if (!path)
        return std::nullopt;
    std::optional<SearchArea> area;
    ReadingFile(*path, [&] { area.emplace(ConvertTo24Bit(ReadBmpFile(*path))); });
    return area;
}

int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    if (operands.size() != 1)
        throw UsageError("suggest takes one picture, PICTURE");
    const std::string &picturePath = operands[0];
    const std::string output = arguments.Required(kOutputOption.name);
    BlobSearch search;
    if (!arguments.Has(kDiameterOption.name))
        throw UsageError("suggest needs the objects' diameter in pixels: --diameter D");
    search.diameter =
        Decimal(arguments, kDiameterOption, BlobSearch::kSmallestDiameter, true, "a diameter in pixels of at least 2");
    if (arguments.Has(kThresholdOption.name))
        search.threshold = Decimal(arguments, kThresholdOption, 0, false, "a number above 0");
    search.dark = arguments.Has(kDarkOption.name);
    const MarkerClass markerClass = ClassFrom(arguments);
    if (const auto mask = arguments.Value(kMaskOption.name); mask && UpperExtension(*mask) != ".BMP")
        throw UsageError("a mask must be a .bmp file, not '" + *mask + "'");

    const std::optional<SearchArea> area = AreaFrom(arguments);
    std::vector<FoundBlob> found;
    {
        Raster photo;
        ReadingFile(picturePath, [&] { photo = ReadPhoto(picturePath, DepthScaling::Stretch); });
        ReadingFile(picturePath, [&] { found = FindBlobs(photo, search, area ? &*area : nullptr); });
    }
    if (found.size() > MarkerStore::kCapacity)
        ReportWarning(picturePath + ": " + std::to_string(found.size()) + " objects found; Tallyra imports the first "
                      + std::to_string(MarkerStore::kCapacity));

    std::vector<MarkerLine> markers;
    markers.reserve(found.size());
    for (const FoundBlob &b : found)
        markers.push_back({markerClass, b.x, b.y});
    MarkerWriting writing;
    writing.image = picturePath;
    try {
        WriteMarkerFile(output, markers, writing);
    } catch (const Error &e) {
        throw Error(output + ": " + e.what());
    }
    return kDone;
}

} // namespace

const CommandDefinition kSuggestCommand{
    .help = kHelp, .options = kOptions, .run = Run, .reads = kReads, .writes = kWrites};

} // namespace tallyra::batch
