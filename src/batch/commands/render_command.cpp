#include "export/save_commands.h"
#include "batch/command.h"
#include "batch/picture_arguments.h"

#include <array>

namespace tallyra::batch {

namespace {

constexpr std::array kOptions{kImageOption, kMarkersOption, kMaskOption,  kGridOption,
                              kSizeOption,  kInvertOption,  kOutputOption};
constexpr std::array kReads{kImageOption, kMarkersOption, kMaskOption};
constexpr std::array kWrites{kOutputOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch render --image PICTURE [--markers FILE.txt] [--mask MASK.bmp]
           [--grid SPACING] [--size POINTSIZE] [--invert] -o OUT.bmp|OUT.jpg

Writes the picture with the grid, the static markers and the markers burnt
in, with the same pixels as "Save image" in Tallyra after the same steps:
open PICTURE, set the point size, open the mask, import the markers, show
the grid, invert. OUT is written whole or not at all.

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
  -o, --output OUT    BMP when OUT ends in .bmp (any case), JPEG otherwise
  -h, --help          show this help
)";

int Run(const Arguments &arguments)
{
    arguments.RefuseOperands();
    const std::string output = arguments.Required(kOutputOption.name);
    MarkedPicture picture(PictureOptionsFrom(arguments));
    SaveImage(picture.scene(), output);
    return kDone;
}

} // namespace

const CommandDefinition kRenderCommand{
    .help = kHelp, .options = kOptions, .run = Run, .readsMarkerFiles = true, .reads = kReads, .writes = kWrites};

} // namespace tallyra::batch
