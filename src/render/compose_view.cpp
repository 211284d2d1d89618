#include "render/compose_view.h"

#include "base/floor_division.h"
#include "layers/scaled_frame.h"
#include "layers/scaled_grid.h"
#include "layers/scaled_photo.h"
#include "layers/scaled_static.h"
#include "render/drawn_proposals.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tallyra {

namespace {

constexpr int kChannels = 3;

// The figures of one drawn size and cue, looked up once per class and shape
// rather than once per marker: far out, a view holds every marker of the
// store.
class FiguresOfSize {
public:
    FiguresOfSize(MarkerFigureCache &cache, ClassCue cue) : cache_(cache), cue_(cue) {}

    const MarkerFigure *Get(std::int64_t size, MarkerClass markerClass, FigureShape shape = FigureShape::Disc)
    {
        if (size != size_) {
            size_ = size;
            looked_.fill(false);
        }
        const auto index = std::size_t(ClassIndex(markerClass)) * kShapes + std::size_t(shape);
        if (!looked_[index]) {
            const auto asked = std::int32_t(std::min<std::int64_t>(size, MarkerFigureCache::kMaxSize + 1));
            figures_[index] = cache_.Get(asked, markerClass, shape, cue_);
            looked_[index] = true;
        }
        return figures_[index];
    }

private:
    static constexpr std::size_t kShapes = kFigureShapeCount;

    MarkerFigureCache &cache_;
    ClassCue cue_;
    std::int64_t size_ = 0;
    std::array<bool, kMarkerClasses.size() * kShapes> looked_{};
    std::array<const MarkerFigure *, kMarkerClasses.size() * kShapes> figures_{};
};

// Draws the part of `figure`, placed on the view box `box`, that lies in
// the view rectangle `view` whose pixels `out` holds.
void DrawClipped(const MarkerFigure &figure, const IntRect &box, const IntRect &view, std::uint8_t *out,
                 std::size_t stride)
{
    const int from = int(std::max(view.x0, box.x0) - box.x0);
    const int to = int(std::min(view.x1, box.x1) - box.x0);
    std::uint8_t *left = out + (box.x0 + from - view.x0) * kChannels;
    for (std::int64_t y = std::max(view.y0, box.y0); y < std::min(view.y1, box.y1); ++y)
        figure.DrawRow(left + std::size_t(y - view.y0) * stride, int(y - box.y0), from, to);
}

void DrawMarkers(const Scene &scene, const ViewScale &scale, const IntRect &view, std::uint8_t *out, std::size_t stride)
{
    const DrawnMarkers drawn(scene.store, scale, scene.markerLook, scene.plane);
    FiguresOfSize figures(scene.figures, scene.classCue);
    const auto draw = [&](FigureShape shape) {
        return [&, shape](std::size_t index, const IntRect &box) {
            if (const MarkerFigure *figure = figures.Get(box.width(), scene.store.At(index).markerClass, shape))
                DrawClipped(*figure, box, view, out, stride);
        };
    };
    // The plane's own markers over all others, so that none of its own is
    // hidden; oldest first, so a newer marker covers an older one.
    if (scene.everyPlane)
        drawn.ForEachElsewhere(view, draw(FigureShape::Faint));
    drawn.ForEachWithin(view, draw(scene.markerLook == MarkerLook::Fine ? FigureShape::Dot : FigureShape::Disc));
}

// DrawClipped for a figure that may be missing (a size beyond the figures')
// or a box that may lie outside the view.
void DrawFigure(const MarkerFigure *figure, const IntRect &box, const IntRect &view, std::uint8_t *out,
                std::size_t stride)
{
    if (figure && box.Meets(view))
        DrawClipped(*figure, box, view, out, stride);
}

// Over the markers, so that no marker hides a disagreement.
void DrawSecondCount(const Scene &scene, const ViewScale &scale, const IntRect &view, std::uint8_t *out,
                     std::size_t stride)
{
    const std::int64_t size = DrawnMarkers::DrawnSize(scene.store.PointSize(), scale);
    if (size <= 0)
        return;
    FiguresOfSize figures(scene.figures, scene.classCue);
    for (const ComparisonMark &mark : scene.second->Marks()) {
        if (mark.line.plane != scene.plane)
            continue;
        const IntRect box = DrawnProposals::Placed(mark.line.x, mark.line.y, size, scale);
        DrawFigure(figures.Get(size, mark.line.markerClass, mark.shape), box, view, out, stride);
    }
}

// The dashes of an outline, a few screen pixels each, alternate the
// colour with white so that they show on any photo.
constexpr std::int64_t kOutlineDash = 4;

void DrawOutlinePixel(const IntRect &view, std::uint8_t *out, std::size_t stride, std::int64_t x, std::int64_t y,
                      Rgb colour)
{
    if (!view.Contains(x, y))
        return;
    const bool dash = FloorDiv(x + y, kOutlineDash) % 2 == 0;
    StorePixel(out + std::size_t(y - view.y0) * stride + std::size_t(x - view.x0) * kChannels, dash ? colour : kWhite);
}

// The audited fields not checked yet, each a dashed outline one screen pixel
// wide just inside the field.
void DrawAuditOutlines(const ProposalBook &book, const ViewScale &scale, const IntRect &view, std::uint8_t *out,
                       std::size_t stride)
{
    if (!book.LearntClass())
        return;
    const Rgb colour = ClassColor(*book.LearntClass());
    for (const AuditedField &audited : book.Audit()) {
        if (audited.checked)
            continue;
        const WholeField &f = audited.field;
        const IntRect box = scale.ToView(IntRect{f.left, f.top, f.left + f.side, f.top + f.side});
        if (!box.Meets(view))
            continue;
        for (std::int64_t x = std::max(box.x0, view.x0); x < std::min(box.x1, view.x1); ++x) {
            DrawOutlinePixel(view, out, stride, x, box.y0, colour);
            DrawOutlinePixel(view, out, stride, x, box.y1 - 1, colour);
        }
        for (std::int64_t y = std::max(box.y0, view.y0); y < std::min(box.y1, view.y1); ++y) {
            DrawOutlinePixel(view, out, stride, box.x0, y, colour);
            DrawOutlinePixel(view, out, stride, box.x1 - 1, y, colour);
        }
    }
}

void DrawProposals(const ShownProposals &shown, ClassCue cue, const ViewScale &scale, const IntRect &view,
                   std::uint8_t *out, std::size_t stride)
{
    DrawAuditOutlines(shown.book, scale, view, out, stride);
    FiguresOfSize rings(shown.figures, cue);
    FiguresOfSize crosses(shown.figures, cue);
    DrawnProposals(shown.book, scale).ForEachWithin(view, [&](std::uint32_t id, ProposalLook look, const IntRect &box) {
        const MarkerClass markerClass = shown.book.At(id).line.markerClass;
        const MarkerFigure *figure = look == ProposalLook::Ring
                                         ? rings.Get(box.width(), markerClass, FigureShape::DashedRing)
                                         : crosses.Get(box.width(), MarkerClass::K, FigureShape::GreyCross);
        DrawFigure(figure, box, view, out, stride);
    });
}

void DrawHalo(const Scene &scene, const ViewScale &scale, const IntRect &view, std::uint8_t *out, std::size_t stride)
{
    const KeyedPlace &keyed = *scene.keyed;
    const std::int64_t size = DrawnProposals::RingSize(keyed.diameter, scale) + 2 * DrawnProposals::kHaloMargin;
    MarkerFigureCache &cache = scene.proposals ? scene.proposals->figures : scene.figures;
    DrawFigure(cache.Get(std::int32_t(std::min<std::int64_t>(size, MarkerFigureCache::kMaxSize + 1)), MarkerClass::K,
                         FigureShape::Halo, ClassCue::Colours),
               DrawnProposals::Placed(keyed.x, keyed.y, size, scale), view, out, stride);
}

} // namespace

void ComposeView(const Scene &scene, const ViewScale &scale, const IntRect &view, Rgb outside, std::uint8_t *out,
                 std::size_t stride, Composition what)
{
    const LayerStack &layers = scene.layers;
    if (view.empty())
        return;
    const int width = int(view.width());
    const std::int64_t pictureHeight = scale.ViewLength(layers.height());
    // The part of each row that lies on the picture.
    const std::int64_t x0 = std::clamp<std::int64_t>(view.x0, 0, scale.ViewLength(layers.width()));
    const std::int64_t x1 = std::clamp<std::int64_t>(view.x1, 0, scale.ViewLength(layers.width()));
    const bool onPicture = x0 < x1 && view.y0 < pictureHeight && view.y1 > 0;
    std::optional<ScaledPhoto> photo;
    std::optional<ScaledGrid> grid;
    std::optional<ScaledFrame> frame;
    std::optional<ScaledStatic> statics;
    const bool picture = what == Composition::Picture;
    if (onPicture) {
        if (picture)
            photo.emplace(layers, scale, x0, x1);
        if (picture && layers.GridShown())
            grid.emplace(layers.Grid(), scale, x0, x1);
        if (picture && layers.FrameDrawn())
            frame.emplace(layers.Frame().FrameFor(layers.Grid().DrawnGridSpacing()), layers.width(), layers.height(),
                          scale, x0, x1);
        if (layers.StaticLayer() && !scene.marksHidden)
            statics.emplace(*layers.StaticLayer(), scale, x0, x1);
    }

    for (std::int64_t y = view.y0; y < view.y1; ++y) {
        std::uint8_t *row = out + std::size_t(y - view.y0) * stride;
        if (!onPicture || y < 0 || y >= pictureHeight) {
            FillRow(row, width, outside);
            continue;
        }
        FillRow(row, int(x0 - view.x0), outside);
        FillRow(row + (x1 - view.x0) * kChannels, int(view.x1 - x1), outside);
        std::uint8_t *onLayers = row + (x0 - view.x0) * kChannels;
        if (photo)
            photo->DrawRow(y, onLayers);
        else
            FillRow(onLayers, int(x1 - x0), kWhite);
        if (grid)
            grid->DrawRow(y, onLayers);
        if (frame)
            frame->DrawRow(y, onLayers);
        if (statics)
            statics->DrawRow(y, onLayers);
    }
    // What marks the picture over the photo, the grid and the frame; the
    // view hides all of it at once.
    if (scene.marksHidden)
        return;
    DrawMarkers(scene, scale, view, out, stride);
    if (!picture)
        return;
    if (scene.proposals)
        DrawProposals(*scene.proposals, scene.classCue, scale, view, out, stride);
    if (scene.second)
        DrawSecondCount(scene, scale, view, out, stride);
    if (scene.keyed)
        DrawHalo(scene, scale, view, out, stride);
}

} // namespace tallyra
