/*
 * Reads one picture, or one plane of a TIFF stack, and saves it as BMP or JPEG. Run settles the
 * scaling and the plane from the options before it opens the file; ReadChosen then takes the
 * stack's way or the plain one, and both end in a ReadPlane with 24-bit pixels. Its other two
 * fields serve the warnings: one of a nearly black picture, given before saving, and one of planes
 * left out, given after.
 */
#include "base/error.h"
#include "microscope_files/picture_file_reader.h"
#include "stacks/picture_stack.h"
#include "export/save_commands.h"
#include "batch/command.h"
#include "batch/error_report.h"
#include "batch/marked_picture.h"
#include "batch/photo_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace tallyra::batch {

namespace {

// --z, --t and --c carry numbers; --stretch and --composite are switches. Only the long names
// exist.
constexpr Option kStretchOption{"--stretch", "", false};
constexpr Option kZOption{"--z", "", true};
constexpr Option kChannelOption{"--c", "", true};
constexpr Option kTOption{"--t", "", true};
constexpr Option kCompositeOption{"--composite", "", false};
constexpr std::array kOptions{kStretchOption, kZOption, kChannelOption, kTOption, kCompositeOption};
// 4095, the largest 12-bit sample, scaled from 16 bits over the full range.
constexpr std::uint8_t kTwelveBitBrightest = 16;

constexpr std::string_view kHelp =
    R"(Usage: tallyra-batch convert [--stretch] [--z N] [--t N] [--c N | --composite] IN OUT

Reads the picture IN and writes it as Tallyra saves it: BMP when OUT ends in
.bmp (any case), JPEG otherwise, a file that Tallyra opens. OUT is written
whole or not at all.

IN is read by its extension, in any case:
  .bmp         BMP, as Tallyra opens it
  .tif .tiff   TIFF: grey, RGB, palette or JPEG YCbCr, 1 to 16 bits a
               sample or floats, strips or tiles, any compression libtiff
               decodes
  .png         PNG: grey, RGB or palette, with or without alpha, any depth
  otherwise    TIFF or PNG by the file's first bytes, else JPEG
Alpha is left out: each pixel keeps the colour stored for it. Samples of
more than 8 bits are scaled to 8 over their full range; floats stretched.

A TIFF of several pages is a stack: its planes along z and t (the pages, or
as ImageJ's description or the OME-XML lays them out), each of one or more
channels. One plane is written: the first unless --z and --t choose another
(a line on standard error says which of how many was written), all its
channels mixed in their colours unless --c chooses one, shown alone in its
colour.

Options:
  --stretch    scale samples of more than 8 bits so that the 0.1st
               percentile of each channel's samples becomes 0 and the 99.9th
               255: 12-bit cameras fill only the lowest sixteenth of 16 bits,
               which looks black otherwise (convert warns of such a picture
               without it). 8-bit pictures are taken as they are.
  --z N        the plane at z N (from 1)
  --t N        the plane at t N (from 1)
  --c N        channel N (from 1) alone
  --composite  every channel mixed: the default
  -h, --help   show this help
)";

// The largest byte of any colour in the picture. It goes row by row over width x 3 bytes, so
// nothing that may lie between rows is read. Rows must hold at least one pixel, because the result
// of max_element is dereferenced.
std::uint8_t Brightest(const Raster &photo)
{
    std::uint8_t brightest = 0;
    for (int y = 0; y < photo.height(); ++y) {
        const std::uint8_t *row = photo.Row(y);
        brightest = std::max(brightest, *std::max_element(row, row + std::size_t(photo.width()) * 3));
    }
    return brightest;
}

// A 12-bit camera's samples stored in 16 bits make a picture that looks
// black over the full range, which the user would otherwise find out only
// by opening it.
void WarnOfTwelveBits(const std::string &path, const Raster &photo)
{
    const std::uint8_t brightest = Brightest(photo);
    // The largest 12-bit sample comes to 4095 x 255 / 65535 = 15.9, rounded to 16, so a value of
    // 17 or more shows that higher bits are in use. A wholly black picture, at 0, says nothing
    // about its depth and gets no warning.
    if (brightest == 0 || brightest > kTwelveBitBrightest)
        return;
    ReportWarning(path + ": the picture is nearly black, its brightest value " + std::to_string(brightest)
                  + " of 255: its 16-bit samples use only the lowest 12 bits, as a 12-bit camera's do; "
                    "--stretch spreads them over the full range");
}

// The plane and channel asked for, from 1 as given; 0 where not given.
struct PlaneChoice {
    int z = 0;
    int c = 0;
    int t = 0;
};

PlaneChoice ChosenPlane(const Arguments &arguments)
{
    // The values follow the order of the fields, z, c, t, and not that of the help. All three are
    // int, so a swap would compile unnoticed. The fallback 0 lies below the smallest number
    // accepted, so it can only mean "not given"; "--z 0" itself is refused.
    const PlaneChoice choice{arguments.Number(kZOption.name, 1, INT_MAX, 0),
                             arguments.Number(kChannelOption.name, 1, INT_MAX, 0),
                             arguments.Number(kTOption.name, 1, INT_MAX, 0)};
    // --composite needs no field of its own: it asks for the default, which c = 0 already stands
    // for.
    if (choice.c > 0 && arguments.Has(kCompositeOption.name))
        throw UsageError("--c and --composite exclude each other: one channel alone, or all mixed");
    return choice;
}

// A plane or channel the file lacks is refused with what it has.
void RefuseBeyond(const Option &option, int chosen, int count, const std::string &one, const std::string &many)
{
    // A choice not given is 0 and passes with any count. "--z 7" on a file with 5 planes reads
    // "--z 7: the file has 5 planes in z".
    if (chosen > count)
        throw Error(std::string(option.name) + " " + std::to_string(chosen) + ": the file has " + std::to_string(count)
                    + " " + (count == 1 ? one : many));
}

void RefuseBeyond(const PlaneChoice &choice, const StackShape &shape)
{
    // When several choices lie beyond the file, the first in this order is the one reported.
    RefuseBeyond(kZOption, choice.z, shape.z, "plane in z", "planes in z");
    RefuseBeyond(kTOption, choice.t, shape.t, "time point", "time points");
    RefuseBeyond(kChannelOption, choice.c, shape.c, "channel", "channels");
}

// The picture read, and how many planes its file holds.
struct ReadPlane {
    Raster photo;
    bool sixteenBitSamples = false;
    int planes = 1;
};

// The plane of a TIFF stack chosen, as the program shows it.
ReadPlane ReadChosenPlane(const std::string &path, const PlaneChoice &choice, DepthScaling scaling)
{
    PictureStack stack(path);
    const StackShape shape = stack.shape();
    // Must come before the positions are worked out and shown, so that a plane or channel the file
    // lacks ends in a message that tells what it has.
    RefuseBeyond(choice, shape);
    // Turns numbers from 1 into positions from 0, with "not given" meaning the first plane: 0 and
    // 1 both become 0, and 3 becomes 2.
    const PlanePosition at{std::max(choice.z, 1) - 1, std::max(choice.t, 1) - 1};
    // Unlike z and t, a channel not given does not mean the first one but all of them mixed.
    const ChannelView view = choice.c > 0 ? ChannelView::Alone(choice.c - 1) : ChannelView::Composite();
    ShownPlane shown = stack.Show(at, view, DisplayRanges(shape.c), scaling);
    return {std::move(shown.pixels), shown.sixteenBitSamples, shape.planes()};
}

ReadPlane ReadChosen(const std::string &path, const PlaneChoice &choice, DepthScaling scaling)
{
    // A TIFF of a single page goes this way too, so --z, --t and --c are judged by the shape the
    // file really has.
    if (ReadsAsTiff(path))
        return ReadChosenPlane(path, choice, scaling);
    // Other formats have no stack to ask, so the choice is held against a default StackShape and
    // refused in the same words.
    RefuseBeyond(choice, StackShape{});
    Picture read = ReadPicture(path, scaling);
    // Copied out first, because the next line moves the picture away.
    const bool sixteenBitSamples = read.sixteenBitSamples;
    return {ConvertTo24Bit(std::move(read)), sixteenBitSamples, 1};
}

int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    if (operands.size() != 2)
        throw UsageError("convert takes two files, IN and OUT");
    // Without --stretch the scaling is FullRange, the case in which a 12-bit picture can come out
    // nearly black.
    const DepthScaling scaling = arguments.Has(kStretchOption.name) ? DepthScaling::Stretch : DepthScaling::FullRange;
    const PlaneChoice choice = ChosenPlane(arguments);
    const std::string &in = operands[0];
    // Declared outside the call because the lambda fills it in and the steps below still need it.
    ReadPlane read;
    NamingFile(in, [&] { read = ReadChosen(in, choice, scaling); });
    // Has to look at the photo before it is moved into the MarkedPicture below. With --stretch the
    // advice has already been followed, so there is nothing to say.
    if (read.sixteenBitSamples && scaling == DepthScaling::FullRange)
        WarnOfTwelveBits(in, read.photo);
    MarkedPicture picture(std::move(read.photo));
    // Saved before the warning below, which says that the plane was written and must not be given
    // for a save that failed. Choosing a channel alone does not silence that warning, as it leaves
    // the plane unchosen.
    SaveImage(picture.scene(), operands[1]);
    // A stack written by its first plane alone would otherwise pass for the
    // whole.
    if (choice.z == 0 && choice.t == 0 && read.planes > 1)
        ReportWarning(in + ": plane 1 of " + std::to_string(read.planes) + " written; --z and --t choose another");
    // Warnings do not change the status: a picture that was written counts as done.
    return kDone;
}

} // namespace

// writesLastOperand marks OUT as written and leaves IN as read. No option here names a file, so
// reads and writes stay empty.
const CommandDefinition kConvertCommand{.help = kHelp, .options = kOptions, .run = Run, .writesLastOperand = true};

} // namespace tallyra::batch
