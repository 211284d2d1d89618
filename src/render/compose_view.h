#pragma once

#include "base/int_rect.h"
#include "base/view_scale.h"
#include "markers/drawn_markers.h"
#include "markers/marker_figure.h"
#include "markers/marker_store.h"
#include "comparison/second_count.h"
#include "proposals/proposal_book.h"
#include "layers/layer_stack.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tallyra {

// The place the review keys act on, marked with a halo: a proposal or a
// disagreement at the picture point (x, y), what marks it there being
// `diameter` picture pixels across.
struct KeyedPlace {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double diameter = 0;

    friend bool operator==(const KeyedPlace &, const KeyedPlace &) = default;
};

// Proposals shown over the markers, in the view only.
struct ShownProposals {
    const ProposalBook &book;
    // Their figures, apart from the markers', whose few sizes they would
    // otherwise push out.
    MarkerFigureCache &figures;
};

// What lies on the picture: the layers and the markers between the static
// layer and the pan layer.
struct Scene {
    const LayerStack &layers;
    const MarkerStore &store;
    MarkerFigureCache &figures;
    // A second observer's count drawn over the markers, when one is shown.
    const SecondCount *second = nullptr;
    // The plane of a stack shown: its markers and second count are drawn,
    // every saved file's too.
    MarkerPlane plane{};
    // The view's own looks; every saved file keeps these defaults.
    MarkerLook markerLook = MarkerLook::Figures;
    // The markers' and the second count's figures in the glyph look, or
    // round in the class colours.
    ClassCue classCue = ClassCue::Colours;
    // Nothing over the photo and the grid: no static markers, no markers, no
    // second count, no proposals, so that the cells under them show.
    bool marksHidden = false;
    // The markers of every other plane drawn faint under the plane's own.
    bool everyPlane = false;
    // The view's alone: no saved file shows them.
    std::optional<ShownProposals> proposals = std::nullopt;
    std::optional<KeyedPlace> keyed = std::nullopt;
};

enum class Composition {
    // The photo, the grid and its counting frame if shown, the static markers
    // and the markers.
    Picture,
    // White, the static markers and the markers: the mask.
    Mask,
};

// Composes the view rectangle `view` (view pixels at `scale`, see ViewScale)
// into `out`: rows of red, green, blue bytes, `stride` apart, view.width()
// pixels wide. The view at every zoom and every saved file come from here (a
// file is the composition at 100 % in bands of rows), so the screen and the
// file show the same pixels. Bottom to top: the photo (area averaged below
// 100 %, pixel blocks above) or white for the mask, the grid's dotted lines
// if shown and not the mask (ScaledGrid) with the counting frame in every
// field if shown (ScaledFrame), the static layer scaled with the
// photo (ScaledStatic), the markers of the scene's plane as DrawnMarkers
// draws them in the scene's look, newest on top (with everyPlane, over those
// of the other planes as faint figures), and over them the second count's
// marks of the plane (SecondCount::Marks) at the markers' drawn size as
// figures, if one is shown and not the mask, all in the scene's class cue;
// the proposals, if shown and not the mask, under the second count's marks
// (DrawnProposals: open ones as dashed rings of their class, rejected ones as
// grey crosses, and the audited fields not checked yet outlined in dashes of
// the learnt class's colour); and over all, the keyed place's halo. The
// scene's marksHidden leaves out all but the photo, the grid and the frame.
// View pixels off the scaled picture take `outside`; markers are drawn there
// too, as far as the rectangle reaches. The first view at 1/2 or below makes
// the pyramid level it needs (LayerStack::PhotoLevel), and each new drawn
// marker size makes its figures: the frame after a zoom step may take longer.
void ComposeView(const Scene &scene, const ViewScale &scale, const IntRect &view, Rgb outside, std::uint8_t *out,
                 std::size_t stride, Composition what = Composition::Picture);

} // namespace tallyra
