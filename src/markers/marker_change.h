#pragma once

#include "markers/marker_place.h"
#include "markers/marker_store.h"
#include "markers/packed_places.h"

#include <cstdint>
#include <memory>
#include <variant>

namespace tallyra {

// One recorded change of the marker list, holding what it takes to apply it
// either way. Kept small: a session may hold tens of thousands of them.

struct MarkerInsertion {
    std::uint16_t index;
    MarkerPlace place;
};

struct MarkerRemoval {
    std::uint16_t index;
    MarkerPlace place;
};

// Centres, not boxes, so that undo after a resize puts the marker back exactly.
struct MarkerMove {
    std::uint16_t index;
    std::int32_t fromX, fromY;
    std::int32_t toX, toY;
};

struct MarkerRecolouring {
    std::uint16_t index;
    MarkerClass from, to;
};

// A clear, a restore or a batch: the markers from `from` on, before and after.
struct ListReplacement {
    std::uint16_t from;
    struct Lists {
        PackedPlaces before;
        PackedPlaces after;
    };
    std::unique_ptr<const Lists> lists;
};

using MarkerChange = std::variant<MarkerInsertion, MarkerRemoval, MarkerMove, MarkerRecolouring, ListReplacement>;

void RevertChange(const MarkerChange &change, MarkerStore &store);
void ReapplyChange(const MarkerChange &change, MarkerStore &store);

} // namespace tallyra
