#pragma once

#include "base/raster.h"
#include "stacks/channel_view.h"
#include "stacks/display_ranges.h"
#include "stacks/picture_stack.h"
#include "stacks/pixel_size.h"
#include "stacks/stack_shape.h"

#include <optional>
#include <string>

namespace tallyra {

// The two axes along which a stack's planes lie.
enum class PlaneAxis { Z, T };

// A TIFF picture as the session shows it: its stack held open, the plane
// and the channels shown, each channel's display range, and the read-outs
// that tell of them. Only what is shown is read, when it is shown.
class ShownStack {
public:
    // Opens the stack at `path` on its first plane, its channels mixed, each
    // through its automatic range. Raises what PictureStack raises.
    explicit ShownStack(const std::string &path);

    const StackShape &shape() const { return stack_.shape(); }
    PlanePosition plane() const { return plane_; }
    ChannelView channels() const { return view_; }
    const std::optional<PixelSize> &pixelSize() const { return stack_.pixelSize(); }
    // More than one plane or more than one channel.
    bool Layered() const { return shape().planes() > 1 || shape().c > 1; }

    // Reads and mixes what is to be shown now, decoded into `recycled` where
    // that has the picture's size. Raises what PictureStack::Show raises;
    // the plane and the channels stay those asked for.
    Raster Show(Raster recycled = {});

    // Moves `step` planes along `axis`; false, moving nothing, where that
    // leaves the stack.
    bool Step(PlaneAxis axis, int step);
    // Moves to `plane`, taken to the nearest of the stack's.
    void MoveTo(PlanePosition plane);
    // The next of composite, channel 1, channel 2, ...; false for a picture
    // of one channel.
    bool NextChannels();
    // Each changes the ranges of the channels shown, as they were last
    // shown; false where none changed.
    bool NarrowRanges();
    bool WidenRanges();
    bool MakeRangesAutomatic();
    // Whether a channel shown has a range: a colour-mapped page has none.
    bool HasRanges() const;

    // Where the view is in the stack, for the axes of more than one:
    // "z 3 / 50 · c 2 / 3 · t 1 / 4", or "composite of 3 channels" for them
    // all. Empty for a picture of one plane of one channel.
    std::string PlaceNote() const;
    // The ranges of the channels shown: "display range 210–3390
    // (automatic)", or by channel, "display range c1 210–3390, c2 …".
    std::string RangeNote() const;
    // The samples at (x, y) of the channels shown, as the file stores them:
    // "3012", "3012, 87" for two channels, "12.75" for floats, "120/98/7"
    // for a page of three samples. Nothing off the picture, and nothing
    // where the picture shows its samples as they are: one channel of 8 bits
    // or fewer through its automatic range. Raises what reading them raises.
    std::optional<std::string> SampleText(int x, int y);

private:
    template <typename Change>
    bool ChangeRanges(Change change);
    bool SamplesShownAsStored() const;

    PictureStack stack_;
    PlanePosition plane_;
    ChannelView view_ = ChannelView::Composite();
    DisplayRanges ranges_;
    // The ranges of the channels as last shown, for the keys to start from.
    ShownRanges shown_;
};

} // namespace tallyra
