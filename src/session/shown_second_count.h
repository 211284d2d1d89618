#pragma once

#include "markers/marker_line.h"
#include "markers/marker_store.h"
#include "comparison/second_count.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// What the read-out calls a kind of disagreement: "only in this count".
const char *DisagreementKindText(Disagreement::Kind kind);

// A second observer's count shown over the picture: matched with the store
// as compare matches two counts, following every edit of the store, and
// stepped through disagreement by disagreement, with the read-outs that
// tell of it.
class ShownSecondCount {
public:
    // Matches `lines`, read from the file named `name`, with the store at
    // once, and follows the store from then on; the store must outlive it.
    ShownSecondCount(std::vector<MarkerLine> lines, std::string name, MarkerStore &store);

    const SecondCount &count() const { return count_; }
    // Matches afresh what an edit changed too much to follow.
    void CatchUp() { count_.CatchUp(); }

    // The file, the radius and, unless the counts are hidden, the agreement
    // as compare tells it.
    std::string Summary(bool countsHidden) const;
    // The next (`step` 1) or previous (-1) disagreement of the plane from
    // the one last stepped to there, going round at the ends; none when the
    // plane has none.
    std::optional<Disagreement> Step(int step, const MarkerPlane &plane = {});
    // What the read-out says of the disagreement stepped to, numbered among
    // those of its plane.
    std::string StepNote(const Disagreement &at, bool countsHidden) const;

private:
    SecondCount count_;
    std::string name_;
    // The disagreement last stepped to; the steps go on from its place.
    std::optional<Disagreement> at_;
};

} // namespace tallyra
