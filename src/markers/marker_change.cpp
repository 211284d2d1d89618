#include "markers/marker_change.h"

namespace tallyra {

namespace {

void Insert(MarkerStore &store, std::size_t index, const MarkerPlace &place)
{
    store.InsertMarker(index, place.markerClass, place.x, place.y, place.plane);
}

void Forward(const MarkerInsertion &c, MarkerStore &store, DecisionKeeper *) { Insert(store, c.index, c.place); }
void Backward(const MarkerInsertion &c, MarkerStore &store, DecisionKeeper *) { store.RemoveAt(c.index); }

void Forward(const MarkerRemoval &c, MarkerStore &store, DecisionKeeper *) { store.RemoveAt(c.index); }
void Backward(const MarkerRemoval &c, MarkerStore &store, DecisionKeeper *) { Insert(store, c.index, c.place); }

void Forward(const MarkerMove &c, MarkerStore &store, DecisionKeeper *) { store.MoveMarker(c.index, c.toX, c.toY); }
void Backward(const MarkerMove &c, MarkerStore &store, DecisionKeeper *)
{
    store.MoveMarker(c.index, c.fromX, c.fromY);
}

void Forward(const MarkerRecolouring &c, MarkerStore &store, DecisionKeeper *) { store.SetMarkerClass(c.index, c.to); }
void Backward(const MarkerRecolouring &c, MarkerStore &store, DecisionKeeper *)
{
    store.SetMarkerClass(c.index, c.from);
}

void Forward(const ListReplacement &c, MarkerStore &store, DecisionKeeper *)
{
    store.ReplaceMarkers(c.lists->after.Unpack(), c.from);
}
void Backward(const ListReplacement &c, MarkerStore &store, DecisionKeeper *)
{
    store.ReplaceMarkers(c.lists->before.Unpack(), c.from);
}

// A decision changes no marker: its keeper applies it.
void Forward(const DecisionChange &c, MarkerStore &, DecisionKeeper *keeper)
{
    if (keeper)
        keeper->Decide(c.list, c.item, c.to);
}
void Backward(const DecisionChange &c, MarkerStore &, DecisionKeeper *keeper)
{
    if (keeper)
        keeper->Decide(c.list, c.item, c.from);
}

} // namespace

void RevertChange(const MarkerChange &change, MarkerStore &store, DecisionKeeper *keeper)
{
    std::visit([&](const auto &c) { Backward(c, store, keeper); }, change);
}

void ReapplyChange(const MarkerChange &change, MarkerStore &store, DecisionKeeper *keeper)
{
    std::visit([&](const auto &c) { Forward(c, store, keeper); }, change);
}

} // namespace tallyra
