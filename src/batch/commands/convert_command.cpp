#include "export/save_commands.h"
#include "batch/command.h"
#include "batch/error_report.h"
#include "batch/marked_picture.h"
#include "batch/photo_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace tallyra::batch {

namespace {

constexpr Option kStretchOption{"--stretch", "", false};
constexpr std::array kOptions{kStretchOption};
// 4095, the largest 12-bit sample, scaled from 16 bits over the full range.
constexpr std::uint8_t kTwelveBitBrightest = 16;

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
              black otherwise (convert warns of such a picture without
              it). 8-bit pictures are taken as they are.
  -h, --help  show this help
)";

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
    if (brightest == 0 || brightest > kTwelveBitBrightest)
        return;
    ReportWarning(path + ": the picture is nearly black, its brightest value " + std::to_string(brightest)
                  + " of 255: its 16-bit samples use only the lowest 12 bits, as a 12-bit camera's do; "
                    "--stretch spreads them over the full range");
}

int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    if (operands.size() != 2)
        throw UsageError("convert takes two files, IN and OUT");
    const DepthScaling scaling = arguments.Has(kStretchOption.name) ? DepthScaling::Stretch : DepthScaling::FullRange;
    Picture read;
    ReadingFile(operands[0], [&] { read = ReadPicture(operands[0], scaling); });
    if (read.sixteenBitSamples && scaling == DepthScaling::FullRange)
        WarnOfTwelveBits(operands[0], read.pixels);
    MarkedPicture picture(ConvertTo24Bit(std::move(read)));
    SaveImage(picture.scene(), operands[1]);
    return kDone;
}

} // namespace

const CommandDefinition kConvertCommand{.help = kHelp, .options = kOptions, .run = Run, .writesLastOperand = true};

} // namespace tallyra::batch
