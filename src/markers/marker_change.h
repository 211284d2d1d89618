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

// A decision on one item of a list of things to decide over the picture,
// such as a proposal rejected: it changes no marker, and the list's keeper
// applies it either way. `list` tells the keeper's lists apart; `item` and
// the states are the keeper's own numbers.
struct DecisionChange {
    std::uint8_t list;
    std::uint32_t item;
    std::uint8_t from, to;
};

// Applies the decisions that undo and redo take back and make again.
class DecisionKeeper {
public:
    virtual ~DecisionKeeper() = default;
    virtual void Decide(std::uint8_t list, std::uint32_t item, std::uint8_t state) = 0;

protected:
    DecisionKeeper() = default;
    DecisionKeeper(const DecisionKeeper &) = default;
    DecisionKeeper &operator=(const DecisionKeeper &) = default;
};

using MarkerChange =
    std::variant<MarkerInsertion, MarkerRemoval, MarkerMove, MarkerRecolouring, ListReplacement, DecisionChange>;

// A decision goes to `keeper`; without one it is passed over.
void RevertChange(const MarkerChange &change, MarkerStore &store, DecisionKeeper *keeper = nullptr);
void ReapplyChange(const MarkerChange &change, MarkerStore &store, DecisionKeeper *keeper = nullptr);

} // namespace tallyra
