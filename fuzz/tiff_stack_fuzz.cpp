#include "base/error.h"
#include "microscope_files/picture_refusal.h"
#include "stacks/picture_stack.h"
#include "picture_reader_fuzz.h"

#include <algorithm>
#include <string_view>

using namespace tallyra;

namespace {

constexpr int kPlanesShown = 3;
constexpr int kChannelsShown = 3;

constexpr std::string_view kLibrary = "TIFF error: ";

// The first planes of the stack, each composite, each channel alone, a range
// narrowed, and the samples at two corners. A plane refused leaves the next
// to show.
void ShowPlanes(PictureStack &stack)
{
    const StackShape shape = stack.shape();
    if (shape.z < 1 || shape.c < 1 || shape.t < 1 || stack.width() < 1 || stack.height() < 1)
        fuzzing::UnexpectedMessage("a stack without planes");
    DisplayRanges ranges(shape.c);
    for (int plane = 0; plane < std::min(shape.planes(), kPlanesShown); ++plane) {
        const PlanePosition at{plane % shape.z, plane / shape.z};
        try {
            const ShownPlane shown = stack.Show(at, ChannelView::Composite(), ranges);
            fuzzing::TouchEveryByte(shown.pixels);
            ranges.Narrow(shown.ranges);
            fuzzing::TouchEveryByte(stack.Show(at, ChannelView::Composite(), ranges, DepthScaling::FullRange).pixels);
            for (int channel = 0; channel < std::min(shape.c, kChannelsShown); ++channel) {
                fuzzing::TouchEveryByte(stack.Show(at, ChannelView::Alone(channel), ranges).pixels);
                stack.SamplesAt(at, channel, 0, 0);
                stack.SamplesAt(at, channel, stack.width() - 1, stack.height() - 1);
            }
        } catch (const PictureRefusal &) {
        } catch (const Error &e) {
            fuzzing::ExpectReaderMessage(e, kLibrary);
        }
    }
}

} // namespace

// The input as a TIFF file opened as a stack; its metadata lays out the
// planes, which read as the program shows them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const fuzzing::FuzzFile file(".tif");
    const std::string &path = file.Hold(data, size);
    try {
        PictureStack stack(path);
        ShowPlanes(stack);
    } catch (const PictureRefusal &) {
    } catch (const Error &e) {
        fuzzing::ExpectReaderMessage(e, kLibrary);
    }
    return 0;
}
