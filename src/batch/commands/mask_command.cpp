/*
 * Draws the markers of a marker file, together with those of an earlier mask if one is given, into
 * a bitmap the size of the picture. Run refuses operands and a wrong output name first, then
 * builds a MarkedPicture from the options and saves its scene.
 */
#include "base/file_extension.h"
#include "export/save_commands.h"
#include "batch/command.h"
#include "batch/picture_arguments.h"

#include <array>

namespace tallyra::batch {

namespace {

constexpr std::array kOptions{kImageOption, kMarkersOption, kMaskOption, kSizeOption, kOutputOption};
constexpr std::array kReads{kImageOption, kMarkersOption, kMaskOption};
constexpr std::array kWrites{kOutputOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch mask --image PICTURE --markers FILE.txt [--mask MASK.bmp]
           [--size POINTSIZE] -o MASK.bmp

Writes the markers on white, with the static markers of --mask, as the BMP
mask that "Save markers as a bitmap" in Tallyra writes after the same
steps. PICTURE gives the mask its size and clamps the markers. OUT is
written whole or not at all.

Options:
  --image PICTURE     the photo; read as BMP when named .bmp (any case),
                      as JPEG otherwise
  --markers FILE.txt  a marker file whose markers are placed as the import
                      places them (clamped to the picture, at most 65535)
  --mask MASK.bmp     an earlier mask, carried into this one
  --size POINTSIZE    marker size in pixels, 1 to 4096 (default 20)
  -o, --output OUT    the mask; only a .bmp name (any case)
  -h, --help          show this help
)";

int Run(const Arguments &arguments)
{
    arguments.RefuseOperands();
    const std::string output = arguments.Required(kOutputOption.name);
    // The extension comes back in upper case with its dot, so cells.bmp and cells.Bmp both pass.
    // Anything else is refused here, before the photo is loaded.
    const std::string extension = UpperExtension(output);
    if (extension != ".BMP")
        throw UsageError("Can not save mask to a " + extension + " file");
    auto options = PictureOptionsFrom(arguments);
    // PictureOptionsFrom is shared with the render command, where markers are optional; Required
    // makes them compulsory for a mask. It has to be set before the picture is built from these
    // options.
    options.markers = arguments.Required(kMarkersOption.name);
    MarkedPicture picture(options);
    SaveMask(picture.scene(), output);
    return kDone;
}

} // namespace

const CommandDefinition kMaskCommand{
    .help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true, .reads = kReads, .writes = kWrites};

} // namespace tallyra::batch
