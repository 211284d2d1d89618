#include "batch/command.h"

#include "batch/exit_status.h"
#include "batch/marked_picture.h"
#include "batch/usage_error.h"
#include "export/save_commands.h"

namespace tallyra::batch {

namespace {

constexpr std::string_view kHelp = R"(Usage: tallyra-batch convert IN OUT

Reads the picture IN as Tallyra opens it (BMP when named .bmp in any case,
JPEG otherwise) and writes it as Tallyra saves it: BMP when OUT ends in .bmp
(any case), JPEG otherwise. OUT is written whole or not at all.

Options:
  -h, --help  show this help
)";

int Run(const Arguments &arguments)
{
    const auto &operands = arguments.Operands();
    if (operands.size() != 2)
        throw UsageError("convert takes two files, IN and OUT");
    MarkedPicture::Options options;
    options.image = operands[0];
    MarkedPicture picture(options);
    SaveImage(picture.scene(), operands[1]);
    return kDone;
}

} // namespace

const Command &ConvertCommand()
{
    static const Command command{"convert", "read a picture and write it as BMP or JPEG", kHelp, {}, Run};
    return command;
}

} // namespace tallyra::batch
