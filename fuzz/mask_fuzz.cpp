#include "base/error.h"
#include "layers/picture_commands.h"
#include "fuzz_file.h"

#include <cstring>
#include <string>

using namespace tallyra;

namespace {

bool IsMaskMessage(const char *message)
{
    return std::strcmp(message, "Bitmap image is not valid") == 0 || std::strcmp(message, "Stream read error") == 0
           || std::strcmp(message, "Out of system resources") == 0;
}

} // namespace

// Opens the input as a mask over the start-up layers, as the menu command
// does. The file header's first reserved byte, which the reader ignores,
// picks the photo's size, so that masks both larger and smaller than the
// layer are drawn.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const fuzzing::FuzzFile file(".bmp");
    // Made once: a fresh start-up stack for every input would spend most of
    // the time filling white layers.
    static LayerStack startUp(50);
    static LayerStack resized(50);
    const std::string &path = file.Hold(data, size);
    constexpr std::size_t kReservedByte = 6;
    LayerStack *layers = &startUp;
    if (size > kReservedByte && (data[kReservedByte] & 1)) {
        const int side = 1 + data[kReservedByte] / 2;
        resized.SetPhoto(Raster(side, 2 * side, kBlack), 0);
        layers = &resized;
    }
    layers->ClearStatic();
    try {
        if (!OpenMask(path, *layers))
            fuzzing::UnexpectedMessage("a .bmp mask was not read");
        const Raster *drawn = layers->StaticLayer();
        if (drawn && (drawn->width() != layers->width() || drawn->height() != layers->height()))
            fuzzing::UnexpectedMessage("the static layer left the photo's size");
    } catch (const Error &e) {
        if (!IsMaskMessage(e.what()))
            fuzzing::UnexpectedMessage(e.what());
        if (layers->StaticLayer())
            fuzzing::UnexpectedMessage("a failed mask changed the static layer");
    }
    return 0;
}
