/*
 * Draws the photo with its markers, static mask and grid, and saves the result as a picture. The
 * options shared with the mask command come from PictureOptionsFrom; Run adds the glyph look,
 * builds a MarkedPicture from them and saves its scene.
 */
#include "export/save_commands.h"
#include "batch/command.h"
#include "batch/picture_arguments.h"

#include <array>

namespace tallyra::batch {

namespace {

constexpr Option kGlyphsOption{"--glyphs", "", false};
// Only --image and -o have to be given: a run without markers, mask or grid simply writes the
// photo out again.
constexpr std::array kOptions{kImageOption, kMarkersOption, kMaskOption,   kGridOption,
                              kSizeOption,  kInvertOption,  kGlyphsOption, kOutputOption};
// Options naming files that are read, kept apart from those naming files that are written, so the
// definition can hand over both lists.
constexpr std::array kReads{kImageOption, kMarkersOption, kMaskOption};
constexpr std::array kWrites{kOutputOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch render --image PICTURE [--markers FILE.txt] [--mask MASK.bmp]
           [--grid SPACING] [--size POINTSIZE] [--invert] [--glyphs]
           -o OUT.bmp|OUT.jpg

Writes the picture with the grid, the static markers and the markers burnt
in, with the same pixels as "Save image" in Tallyra after the same steps:
open PICTURE, set the point size, open the mask, import the markers, show
the grid, invert. OUT is written whole or not at all. With --glyphs the
markers are drawn as the view shows them after G: each class in a shape of
its own (R a circle, G a square, B a diamond, K a triangle) and in a colour
that stays apart from the others' in the common colour blindnesses
(vermillion, yellow, sky blue, black).

Options:
  --image PICTURE     the photo; read as BMP when named .bmp (any case),
                      as JPEG otherwise
  --markers FILE.txt  a marker file whose markers are placed as the import
                      places them (clamped to the picture, at most 65535)
  --mask MASK.bmp     a mask drawn as static markers
  --grid SPACING      show the grid, SPACING pixels apart (1 or more);
                      hidden without it
  --size POINTSIZE    marker size in pixels, 1 to 4096 (default 20)
  --invert            invert the photo
  --glyphs            the markers in the glyph look, as after G in Tallyra
  -o, --output OUT    BMP when OUT ends in .bmp (any case), JPEG otherwise
  -h, --help          show this help
)";

int Run(const Arguments &arguments)
{
    arguments.RefuseOperands();
    const std::string output = arguments.Required(kOutputOption.name);
    // The shared options are filled first because --glyphs is known to this command alone and is
    // laid over them.
    MarkedPicture::Options options = PictureOptionsFrom(arguments);
    // Without the flag classCue keeps its default. The choice must be made before the next step,
    // since the picture is built from the options.
    if (arguments.Has(kGlyphsOption.name))
        options.classCue = ClassCue::Glyphs;
    MarkedPicture picture(options);
    // The output's name is not checked here, unlike in the mask command: a name ending in .bmp
    // gives a BMP and any other ending a JPEG, as the help states.
    SaveImage(picture.scene(), output);
    return kDone;
}

} // namespace

const CommandDefinition kRenderCommand{
    .help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true, .reads = kReads, .writes = kWrites};

} // namespace tallyra::batch
