/*
 * Finds round objects in a photo and writes a marker at the centre of each. Run checks the
 * options, then reads the clicked examples, the mask and the photo in that order, so that cheap
 * errors come before the costly reading and the full mask is gone before the photo is loaded.
 * Proposals then learns the diameter if asked, builds the detector for it, learns the threshold
 * from that detector, and searches. The photo is released before the markers are written.
 */
#include "base/error.h"
#include "picture_files/bmp_reader.h"
#include "markers/marker_store.h"
#include "detection/blob_finder.h"
#include "detection/blob_learning.h"
#include "detection/search_area.h"
#include "marker_formats/marker_file_writing.h"
#include "batch/command.h"
#include "batch/error_report.h"
#include "batch/marker_reading.h"
#include "batch/photo_reader.h"
#include "batch/picture_arguments.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace tallyra::batch {

namespace {

constexpr Option kDiameterOption{"--diameter", "", true};
constexpr Option kThresholdOption{"--threshold", "", true};
constexpr Option kClassOption{"--class", "", true};
constexpr Option kDarkOption{"--dark", "", false};
constexpr Option kLearnOption{"--learn", "", true};
constexpr std::array kOptions{kOutputOption, kDiameterOption, kThresholdOption, kClassOption,
                              kMaskOption,   kDarkOption,     kLearnOption};
// PICTURE is an input as well, but it is an operand and so has no place among these options.
constexpr std::array kReads{kMaskOption, kLearnOption};
constexpr std::array kWrites{kOutputOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch suggest PICTURE -o OUT.txt --diameter D [--threshold T]
           [--class R|G|B|K] [--mask MASK.bmp] [--dark]
       tallyra-batch suggest PICTURE -o OUT.txt --learn CLICKS [--diameter D]
           [--threshold T] [--class R|G|B|K] [--mask MASK.bmp] [--dark]

Finds round objects of about D pixels across, such as nuclei, and writes
one marker at the centre of each as a marker text file, as "Export markers
to text" writes it: suggestions for "Import markers from text" (Ctrl+I),
which the counter then confirms, removes (right click), adds to and
relabels (C) before exporting the count. OUT is written whole or not at
all. PICTURE is read as convert reads it (BMP, JPEG, TIFF, PNG); 16-bit
samples are first stretched as convert --stretch does.

With --learn, the diameter and the threshold come from the markers of the
class asked (--class, R by default) in CLICKS, a marker file of any format
that holds at least 5 of them on the picture: the counter marks a few
objects by hand and suggest proposes the rest. The numbers learnt are
printed, as "learnt from 12 markers: diameter 27.6 px, threshold 41.2", and
used as printed, so that --diameter and --threshold run other pictures
alike; either option given with --learn is used as it is and not learnt.
No marker is written within D / 2 of a marker of CLICKS, of any class.

Method: a scale-space blob detector at one scale (Lindeberg 1998, "Feature
detection with automatic scale selection", IJCV 30(2):79-116):
  1. the luminance 0.299 R + 0.587 G + 0.114 B;
  2. its scale-normalised Laplacian of Gaussian, -sigma^2 (Lxx + Lyy), at
     sigma = 0.9 D / (2 sqrt 2), a tenth finer than the scale at which a
     disc of diameter D gives the strongest response, which parts touching
     objects; negated for --dark. A separable Gaussian reaching 4 sigma,
     the edges mirrored, then the 5-point Laplacian. For sigma of 6
     pixels and more, the picture is first averaged over blocks of
     floor(sigma/3) pixels square and the Gaussian narrowed to match (the
     filter keeps at least 3 samples a sigma);
  3. the noise: the picture's own, read at its finest scale, where objects
     of a few pixels and more leave little trace: 1.4826 x the median
     absolute deviation of the luminance filtered by 1 -2 1 / -2 4 -2 /
     1 -2 1 over 6 (J. Immerkaer, "Fast noise variance estimation", CVIU
     64(2):300-302, 1996; from at most 2^20 pixels), or the spread of
     rounding to whole numbers if that is larger; carried through the
     filter as white noise of that spread;
  4. candidates: responses higher than their 8 neighbours, at least T
     times the noise, curving down in every direction (the Hessian of
     the response negative definite, which drops ridges such as the
     crease at a sloped picture's edge), and not the rim that the
     Laplacian rings an object of the other polarity with (no response
     of the other sign more than twice as strong within D/2 + 2 sigma);
     on the outermost samples, where the mirrored edge makes a whole
     object of a sliver cut by the edge, only objects that reach 0.15 D
     into the picture (where the brightness, averaged over 5 pixels along
     the edge, falls halfway to the darkest within D); placed between
     samples by a parabola through each neighbour pair and rounded to the
     nearest pixel;
  5. of candidates closer than D / 2 to each other, the strongest is kept;
     of candidates closer than 0.8 D, the weaker too only when the
     response between them dips by 5 % of its peak: touching objects part,
     the ends of one long object do not.
Learning: the diameter is the D at which the markers' median of the
response at sigma = D / (2 sqrt 2), each marker's over its own highest, is
highest, for D from 2 pixels at 16 steps a doubling up to the picture's
smaller side or twice the median distance between a marker and its
nearest (16 at least), placed between steps by a parabola; the threshold
is a quarter of the lower quartile of the markers' strengths (the highest
response within D / 4 of each, in noises), and at least 8.
Markers come in reading order, by row, then column.

Options:
  -o, --output OUT   the marker text file to write
  --diameter D       the objects' diameter in pixels: a number from 2 to
                     the picture's width and height
  --threshold T      how many times the picture's noise (Method, 3) a
                     response must reach, a number above 0 (default 20):
                     lower finds fainter objects and more false ones.
                     Since 1.3 the noise is the picture's own; before, it
                     was the spread of the response, which the objects
                     swell, so thresholds of earlier versions do not carry
                     over
  --learn CLICKS     learn the diameter and the threshold from the markers
                     in CLICKS and leave out the objects they mark
  --class C          the class of the markers: R, G, B or K (default R);
                     with --learn, also the class learnt from
  --mask MASK.bmp    search only where the mask is not white: the markers
                     of a mask that "Save markers as a bitmap" wrote, or
                     any BMP of the picture's size painted over the area
  --dark             find dark objects on a bright field, such as stained
                     nuclei in bright-field pictures
  -h, --help         show this help
)";

// Reads an option as a finite number with a lower bound. leastAllowed says whether the bound
// itself is accepted: --diameter passes 2 and true, so "2" is fine, while --threshold passes 0 and
// false, so "0" is refused. range is only the wording for the message and has to be kept in step
// with the bound by hand.
double Decimal(const Arguments &arguments, const Option &option, double least, bool leastAllowed,
               const std::string &range)
{
    const std::string text = arguments.Required(option.name);
    const std::optional<double> value = FiniteDecimal(text);
    // The empty optional is tested first, so the value is not looked at when the text is no
    // number.
    if (!value || !(leastAllowed ? *value >= least : *value > least))
        throw UsageError("option " + std::string(option.name) + " takes " + range + ", not '" + text + "'");
    return *value;
}

// The class given to the markers written and, with --learn, the class whose clicks are the
// examples. It is R when the option is absent.
MarkerClass ClassFrom(const Arguments &arguments)
{
    const auto text = arguments.Value(kClassOption.name);
    if (!text)
        return MarkerClass::R;
    // Only a text of exactly one character reaches the letter lookup. An empty value or "RG"
    // becomes an empty optional and gets the same message as an unknown letter.
    const auto markerClass = text->size() == 1 ? ClassFromLetter((*text)[0]) : std::nullopt;
    if (!markerClass)
        throw UsageError("option --class takes R, G, B or K, not '" + *text + "'");
    return *markerClass;
}

// The mask goes down to a bit a pixel before the photo is read, so that the
// two are never both whole in memory.
std::optional<SearchArea> AreaFrom(const Arguments &arguments)
{
    const auto path = MaskFrom(arguments);
    // No mask is not an error: the empty result later becomes a null pointer, and the search is
    // not limited to an area.
    if (!path)
        return std::nullopt;
    std::optional<SearchArea> area;
    // The optional lets the area be built inside the function passed to NamingFile. The decoded
    // bitmap is a temporary that ends with this statement, leaving only the compact area.
    NamingFile(*path, [&] { area.emplace(ConvertTo24Bit(ReadBmpFile(*path))); });
    return area;
}

// A learnt number as it is printed and then used, to a tenth, so that the
// printed numbers run another picture alike.
double Printed(double value) { return std::round(value * 10) / 10; }

std::string Tenths(double value)
{
    // snprintf is given the buffer's size, so a number too long for it would be cut short and
    // still be terminated.
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f", value);
    return text.data();
}

// The markers of a file of clicks: all of them, and those of the class
// learnt from.
struct Clicks {
    // Positions of every class, needed to keep suggestions away from objects that are already
    // marked.
    std::vector<MarkedPlace> all;
    // The subset of the above that has the requested class; both learning steps work from these.
    std::vector<MarkedPlace> examples;
};

// Splits the click file into the two lists. The picture's path goes to MarkerReadingFrom in the
// place where the markers command passes --image, so a file that covers several pictures is read
// for this one.
Clicks ClicksFrom(const Arguments &arguments, const std::string &path, const std::string &picturePath,
                  MarkerClass markerClass, bool learning)
{
    Clicks clicks;
    // The loop refers to a member of the content just returned, which keeps that temporary alive
    // until the loop is over.
    for (const MarkerLine &m : ReadMarkers(path, MarkerReadingFrom(arguments, picturePath)).markers) {
        clicks.all.push_back({m.x, m.y});
        if (m.markerClass == markerClass)
            clicks.examples.push_back({m.x, m.y});
    }
    // The minimum applies only when something is to be learnt. With both --diameter and
    // --threshold given, the clicks merely keep objects out of the result, and even an empty class
    // will do.
    if (learning && clicks.examples.size() < kLeastMarkersToLearn) {
        const std::size_t n = clicks.examples.size();
        throw Error(path + ": " + std::to_string(n) + (n == 1 ? " marker" : " markers") + " of class "
                    + ClassLetter(markerClass) + "; --learn needs at least " + std::to_string(kLeastMarkersToLearn));
    }
    return clicks;
}

// Finds the objects, learning what --learn asks; prints what was learnt.
std::vector<Proposal> Proposals(const Raster &photo, BlobSearch search, bool learnDiameter, bool learnThreshold,
                                const std::optional<Clicks> &clicks, const SearchArea *area)
{
    // An empty list to refer to when there are no clicks. It has to be declared before the
    // references and live as long as they do; since both sides of the choice are const vectors,
    // nothing is copied.
    const std::vector<MarkedPlace> none;
    const std::vector<MarkedPlace> &examples = clicks ? clicks->examples : none;
    // Comes before the detector, which is built for one diameter. The value is rounded at once, so
    // the detector works with exactly the number that is printed. search is a copy, so the
    // caller's settings do not change.
    if (learnDiameter)
        search.diameter = Printed(LearnDiameter(photo, examples, search.dark));
    const BlobDetector detector(photo, search.diameter, search.dark);
    // Measured with the detector that will also do the search, so the learnt threshold fits the
    // diameter in use, whether that was learnt or given.
    if (learnThreshold)
        search.threshold = Printed(LearnThreshold(detector, examples));
    // Names only what was learnt. With --diameter given as well, the line reads like "learnt from
    // 12 markers: threshold 41.2"; with both learnt, the diameter comes first and a comma follows
    // it.
    if (learnDiameter || learnThreshold) {
        std::string learnt;
        if (learnDiameter)
            learnt += "diameter " + Tenths(search.diameter) + " px";
        if (learnThreshold)
            learnt += std::string(learnDiameter ? ", " : "") + "threshold " + Tenths(search.threshold);
        std::cout << "learnt from " << examples.size() << " markers: " << learnt << '\n';
    }
    // A null area means that the whole picture is searched. The clicks of all classes are used to
    // leave objects out, not just the examples, so an object already marked in another class is
    // not proposed again.
    return ProposalsApartFrom(detector.Find(search.threshold, area), search.diameter, clicks ? clicks->all : none);
}

// Parses and checks the options before opening a file, then reads the inputs from the smallest to
// the largest, searches, and writes. An exception at any step before the last leaves the output
// unwritten.
int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    if (operands.size() != 1)
        throw UsageError("suggest takes one picture, PICTURE");
    const std::string &picturePath = operands[0];
    const std::string output = arguments.Required(kOutputOption.name);
    const auto learn = arguments.Value(kLearnOption.name);
    // Starts with the defaults of BlobSearch. The threshold keeps its default unless it is given
    // or learnt; the diameter must come from one of the two options checked next.
    BlobSearch search;
    if (!learn && !arguments.Has(kDiameterOption.name))
        throw UsageError("suggest needs the objects' diameter in pixels: --diameter D, or markers to learn it "
                         "from: --learn CLICKS");
    if (arguments.Has(kDiameterOption.name))
        search.diameter = Decimal(arguments, kDiameterOption, BlobSearch::kSmallestDiameter, true,
                                  "a diameter in pixels of at least 2");
    // Zero is excluded, since a threshold of nothing would let noise through.
    if (arguments.Has(kThresholdOption.name))
        search.threshold = Decimal(arguments, kThresholdOption, 0, false, "a number above 0");
    search.dark = arguments.Has(kDarkOption.name);
    const MarkerClass markerClass = ClassFrom(arguments);
    // A mask of another kind is refused before anything is read.
    MaskFrom(arguments);
    // An option given by hand wins over learning, each on its own. "--learn c.txt --diameter 30"
    // leaves this false and the threshold's flag true, so the diameter stays 30 and only the
    // threshold is learnt.
    const bool learnDiameter = learn && !arguments.Has(kDiameterOption.name);
    const bool learnThreshold = learn && !arguments.Has(kThresholdOption.name);

    // Read before the photo, so that a file with too few examples is reported without waiting for
    // the picture to be decoded.
    std::optional<Clicks> clicks;
    if (learn)
        clicks = ClicksFrom(arguments, *learn, picturePath, markerClass, learnDiameter || learnThreshold);
    // Has to stay ahead of the block that loads the photo; moved below it, the full mask and the
    // photo would be in memory together.
    const std::optional<SearchArea> area = AreaFrom(arguments);
    // Declared outside the block so that the results outlive the photo, which the block's end
    // releases.
    std::vector<Proposal> found;
    {
        Raster photo;
        // Stretching brings 16-bit samples to the depth of the raster, over the range that the
        // picture uses. NamingFile ties a failure to the picture's path, here and in the search
        // below.
        NamingFile(picturePath, [&] { photo = ReadPhoto(picturePath, DepthScaling::Stretch); });
        NamingFile(picturePath, [&] {
            found = Proposals(photo, search, learnDiameter, learnThreshold, clicks, area ? &*area : nullptr);
        });
    }
    // Too many objects is a warning and not an error: all of them are still written, and only the
    // import stops at the capacity.
    if (found.size() > MarkerStore::kCapacity)
        ReportWarning(picturePath + ": " + std::to_string(found.size()) + " objects found; Tallyra imports the first "
                      + std::to_string(MarkerStore::kCapacity));

    std::vector<MarkerLine> markers;
    // The number of markers is known, one for each proposal, so a single allocation is enough.
    // Their order is the order of the proposals.
    markers.reserve(found.size());
    for (const Proposal &p : found)
        markers.push_back({markerClass, p.x, p.y});
    // The format is not set, so the writer uses the default of MarkerWriting. Only the picture's
    // name is added, as it was given on the command line.
    MarkerWriting writing;
    writing.image = picturePath;
    NamingFile(output, [&] { WriteMarkerFile(output, markers, writing); });
    return kDone;
}

} // namespace

// readsMarkerFiles is set on account of --learn, whose file may be in any marker format.
const CommandDefinition kSuggestCommand{
    .help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true, .reads = kReads, .writes = kWrites};

} // namespace tallyra::batch
