#pragma once

#include "base/floor_division.h"
#include "base/int_rect.h"

#include <compare>
#include <cstdint>

namespace tallyra {

// How many screen pixels the view gives one picture pixel, and the one
// mapping between picture and view coordinates that painting, hit-testing
// and the pointer tools all share.
//
// View coordinates are the scaled picture plane before scrolling, in whole
// screen pixels: the view pixel v shows the picture pixel floor(v / scale),
// and the picture point p (a pixel's top-left corner) lies in the view pixel
// floor(p * scale). A view places a view point on screen by subtracting its
// scroll position, at every scale.
//
// The scale is held as a whole number of 1/kUnit steps, so every mapping is
// exact integer arithmetic: a click, a hit test and a painted pixel never
// disagree by a rounding, and at 100 % every mapping is the identity.
//
// Zoom levels are 2^(k/3) for k = kFirstLevel ... kLastLevel (1/64 to 16x):
// steps of about 1.26x, fine enough to keep one's place, coarse enough that
// a dozen key presses cross 1/16 to 1, and every third one a power of two, so
// levels below 100 % line up with the photo's half-size pyramid.
class ViewScale {
public:
    static constexpr std::int64_t kUnit = std::int64_t(1) << 16;
    static constexpr int kLevelsPerDoubling = 3;
    static constexpr int kFirstLevel = -6 * kLevelsPerDoubling;
    static constexpr int kLastLevel = 4 * kLevelsPerDoubling;

    // 100 %.
    ViewScale() = default;
    // 2^(level/3); raises std::out_of_range outside kFirstLevel ... kLastLevel.
    static ViewScale Level(int level);
    static ViewScale Smallest() { return Level(kFirstLevel); }
    static ViewScale Largest() { return Level(kLastLevel); }
    // The largest scale at which the whole picture fits in a view of the size
    // given (its scaled extent no wider and no higher), kept within the zoom
    // levels' range. It is usually no level itself; zooming in or out from it
    // goes to the next level. An empty picture fits at 100 %.
    static ViewScale Fit(std::int64_t pictureWidth, std::int64_t pictureHeight, std::int64_t viewWidth,
                         std::int64_t viewHeight);

    // The next level above or below this scale, from any scale; the largest
    // and smallest levels stay where they are.
    ViewScale ZoomedIn() const;
    ViewScale ZoomedOut() const;

    // The scale is units() / kUnit.
    std::int64_t units() const { return units_; }
    // For a read-out such as "25 %".
    double Factor() const { return double(units_) / double(kUnit); }
    bool Magnifies() const { return units_ > kUnit; }
    bool Reduces() const { return units_ < kUnit; }

    // The view pixels that show `pictureLength` picture pixels from 0: the
    // scaled extent, ceil(length * scale). The picture occupies view pixels
    // 0 ... ViewLength(width) - 1 across.
    std::int64_t ViewLength(std::int64_t pictureLength) const { return CeilDiv(pictureLength * units_, kUnit); }
    // floor(p * scale): the view pixel in which picture point p lies.
    std::int64_t ToView(std::int64_t picture) const { return FloorDiv(picture * units_, kUnit); }
    // floor(v / scale): the picture pixel that view pixel v shows.
    std::int64_t ToPicture(std::int64_t view) const { return FloorDiv(view * kUnit, units_); }
    // ceil(v / scale): the first picture point p with ToView(p) >= v, so the
    // picture points that lie in view pixels [a, b) are
    // [FirstPictureAt(a), FirstPictureAt(b)).
    std::int64_t FirstPictureAt(std::int64_t view) const { return CeilDiv(view * kUnit, units_); }

    // Every view pixel that shows some part of the picture rectangle: what a
    // view repaints when those picture pixels change.
    IntRect ToView(const IntRect &picture) const;
    // Every picture pixel of which the view rectangle shows some part.
    IntRect ToPicture(const IntRect &view) const;

    // The view pixel that holds, at this scale, the centre of view pixel
    // `view` at scale `from`: across a zoom, the picture point under the
    // pointer (or the view's centre) stays where it was to within a screen
    // pixel. Scroll by the difference: new scroll = Rescale(scroll + pointer,
    // old scale) - pointer.
    std::int64_t Rescale(std::int64_t view, const ViewScale &from) const;

    friend bool operator==(const ViewScale &, const ViewScale &) = default;
    friend auto operator<=>(const ViewScale &, const ViewScale &) = default;

private:
    explicit ViewScale(std::int64_t units) : units_(units) {}

    std::int64_t units_ = kUnit;
};

} // namespace tallyra
