#include "batch/command.h"

#include "batch/exit_status.h"
#include "batch/marked_picture.h"
#include "batch/photo_reader.h"
#include "batch/reading_file.h"
#include "batch/usage_error.h"
#include "export/save_commands.h"

#include <array>

namespace tallyra::batch {

namespace {

constexpr Option kStretchOption{"--stretch", "", false};
constexpr std::array kOptions{kStretchOption};

constexpr std::string_view kHelp = R"(Usage: tallyra-batch convert IN OUT
       tallyra-batch convert --stretch IN.tif|IN.png OUT

Reads the picture IN and writes it as Tallyra saves it: BMP when OUT ends in
.bmp (any case), JPEG otherwise, a file that Tallyra opens. OUT is written
whole or not at all.

IN is read by its extension, in any case:
  .bmp         BMP, as Tallyra opens it
  .tif .tiff   TIFF, the first page: grey or RGB, 8 or 16 bits a sample,
               strips or tiles, uncompressed, LZW, Deflate or PackBits
  .png         PNG: grey, RGB or palette, with or without alpha, any depth
  otherwise    JPEG, as Tallyra opens it
Alpha is left out: each pixel keeps the colour stored for it. 16-bit samples
are scaled to 8 bits over their full range, 0 to 65535.

Options:
  --stretch   scale 16-bit samples so that the 0.1st percentile of the
              colour samples becomes 0 and the 99.9th becomes 255: 12-bit
              cameras fill only the lowest sixteenth of 16 bits, which looks
              black otherwise. 8-bit pictures are taken as they are.
  -h, --help  show this help
)";

int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    if (operands.size() != 2)
        throw UsageError("convert takes two files, IN and OUT");
    const DepthScaling scaling = arguments.Has(kStretchOption.name) ? DepthScaling::Stretch : DepthScaling::FullRange;
    Raster photo;
    ReadingFile(operands[0], [&] { photo = ReadPhoto(operands[0], scaling); });
    MarkedPicture picture(std::move(photo));
    SaveImage(picture.scene(), operands[1]);
    return kDone;
}

} // namespace

const Command &ConvertCommand()
{
    static const Command command{"convert", "read a picture, TIFF and PNG too, and write it as BMP or JPEG", kHelp,
                                 kOptions, Run};
    return command;
}

} // namespace tallyra::batch
