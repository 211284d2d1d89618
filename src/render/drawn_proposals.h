#pragma once

#include "base/int_rect.h"
#include "base/view_scale.h"
#include "proposals/proposal_book.h"

#include <cstdint>
#include <optional>

namespace tallyra {

// The proposals as the view draws them at a scale, in view coordinates (see
// ViewScale), so that painting and the pointer agree on every ring: an open
// proposal is a ring of its diameter, scaled and held at no less than
// kSmallestRing pixels; a rejected one a cross of half that size, at least
// kSmallestCross. Each box is centred as a marker's is: it starts half its
// size left of and above the scaled centre, so the marker that accepting
// the ring places there lies in the ring.
class DrawnProposals {
public:
    static constexpr std::int64_t kSmallestRing = 9;
    static constexpr std::int64_t kSmallestCross = 7;
    // What a halo adds around what it marks, in view pixels a side.
    static constexpr std::int64_t kHaloMargin = 5;

    DrawnProposals(const ProposalBook &book, const ViewScale &scale) : book_(book), scale_(scale) {}

    // round(diameter x scale), at least kSmallestRing.
    static std::int64_t RingSize(double diameter, const ViewScale &scale);
    static std::int64_t CrossSize(std::int64_t ringSize);
    // The box of a figure of `size` centred on the picture point (x, y).
    static IntRect Placed(std::int32_t x, std::int32_t y, std::int64_t size, const ViewScale &scale);
    // How far the view pixel (x, y) lies from the centre of `box`, squared,
    // in doubled units so that it is a whole number: the nearest hit wins.
    static std::int64_t FromCentre(const IntRect &box, std::int64_t x, std::int64_t y)
    {
        const std::int64_t dx = 2 * (x - box.x0) + 1 - box.width();
        const std::int64_t dy = 2 * (y - box.y0) + 1 - box.height();
        return dx * dx + dy * dy;
    }

    // The box of the proposal's figure; empty when it shows none.
    IntRect Box(std::uint32_t id) const;
    // The open ring whose circle holds the view point, the nearest centre
    // first; none when there is none.
    std::optional<std::uint32_t> RingAt(std::int64_t x, std::int64_t y) const;
    // Calls visit(id, look, box) for every proposal shown whose box meets
    // the view rectangle, by row then column.
    template <typename Visit>
    void ForEachWithin(const IntRect &view, Visit visit) const;

private:
    // The picture rectangle that holds the centres of all figures that may
    // meet the view rectangle.
    IntRect Centres(const IntRect &view) const;

    const ProposalBook &book_;
    ViewScale scale_;
};

template <typename Visit>
void DrawnProposals::ForEachWithin(const IntRect &view, Visit visit) const
{
    book_.ForEachWithin(Centres(view), [&](std::uint32_t id) {
        const ProposalLook look = book_.LookOf(id);
        if (look == ProposalLook::Hidden)
            return;
        const IntRect box = Box(id);
        if (box.Meets(view))
            visit(id, look, box);
    });
}

} // namespace tallyra
