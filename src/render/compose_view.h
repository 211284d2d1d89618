#pragma once

#include "base/int_rect.h"
#include "base/view_scale.h"
#include "render/composition.h"

#include <cstddef>
#include <cstdint>

namespace tallyra {

// Composes the view rectangle `view` (view pixels at `scale`, see ViewScale)
// into `out`: rows of red, green, blue bytes, `stride` apart, view.width()
// pixels wide. Bottom to top, as the saved picture is made: the photo (area
// averaged below 100 %, pixel blocks above), the grid's dotted lines if shown
// (ScaledGrid), the static layer scaled with the photo (each view pixel takes
// the static pixel of the photo pixel it shows, keyed by white), and the
// markers as DrawnMarkers draws them, newest on top. View pixels off the
// scaled picture take `outside`; markers are drawn there too, as far as the
// rectangle reaches. At 100 % this gives exactly what ComposeRegion gives
// for the same rectangle. The first view at 1/2 or below makes the pyramid
// level it needs (LayerStack::PhotoLevel), and each new drawn marker size
// makes its figures: the frame after a zoom step may take longer.
void ComposeView(const Scene &scene, const ViewScale &scale, const IntRect &view, Rgb outside, std::uint8_t *out,
                 std::size_t stride);

} // namespace tallyra
