#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyra {

// Where a program puts the centre of pixel i along an axis. Tallyra's
// markers sit on whole pixels: a centre (x, y) is the pixel of column x and
// row y, as the pixel clicked.
enum class PixelCentre {
    // The centre of pixel i is the coordinate i: pixel indices, as Tallyra,
    // ImageJ (Cell Counter stores the integer pixel under the click,
    // ImageCanvas.offScreenX, and measures ip.getPixelValue(x, y) there) and
    // napari (the centre of pixel [0, 0] is at [0, 0]: napari issue #310,
    // pull request #1660) have it.
    AtInteger,
    // Pixel i spans [i, i + 1), its centre at i + 0.5: continuous picture
    // coordinates from the top-left corner of the picture, as QuPath's
    // points tool stores the clicked position unsnapped (its pixel snapping
    // names "floor + 0.5" the centre, PixelSnapBehavior.CENTER) and
    // DotDotGoose stores Qt's scene position over a pixmap placed at (0, 0).
    AtHalf,
};

// The pixel a coordinate lies on, by one rule for every program: the
// coordinate is shifted so that pixel centres lie on whole numbers, then
// rounded half up, so a point on the border of two pixels goes to the one
// right of or below it. Empty when the coordinate is not finite or the
// pixel lies beyond the 32-bit range of Tallyra's centres.
std::optional<std::int32_t> PixelOf(double coordinate, PixelCentre centre);

// The coordinate of the pixel's centre, which PixelOf takes back to it.
double CentreOf(std::int32_t pixel, PixelCentre centre);

// A decimal number as other programs write coordinates ("12", "-3.5",
// "1.25e3"), blanks around it allowed; empty for anything else.
std::optional<double> ParseCoordinate(std::string_view text);

// The pixel of a coordinate written as text. Raises Error "'<text>' is not
// a number" or "<text> lies beyond the coordinates Tallyra keeps", for the
// caller to place (Placed).
std::int32_t PixelOfText(std::string_view text, PixelCentre centre);

} // namespace tallyra
