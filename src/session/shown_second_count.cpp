#include "session/shown_second_count.h"

#include "session/readout_numbers.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tallyra {

const char *DisagreementKindText(Disagreement::Kind kind)
{
    switch (kind) {
    case Disagreement::Kind::OnlyHere:
        return "only in this count";
    case Disagreement::Kind::OnlyThere:
        return "only in the second count";
    case Disagreement::Kind::TwoClasses:
        return "two classes";
    }
    return "";
}

ShownSecondCount::ShownSecondCount(std::vector<MarkerLine> lines, std::string name, MarkerStore &store)
    : count_(std::move(lines)), name_(std::move(name))
{
    count_.Follow(store);
    count_.CatchUp();
}

std::string ShownSecondCount::Summary(bool countsHidden) const
{
    std::string shown = "Second count " + name_ + " · radius " + std::to_string(count_.Radius()) + " px";
    if (countsHidden)
        return shown;
    const Agreement &total = count_.Agreement().total;
    const auto dice = total.Dice();
    return shown + " · " + GroupedNumber(total.matched) + " matched, " + GroupedNumber(total.otherClass)
           + " of two classes, " + GroupedNumber(total.onlyInA) + " only here, " + GroupedNumber(total.onlyInB)
           + " only there · Dice " + (dice ? FixedDecimals(*dice, 3) : "none");
}

std::optional<Disagreement> ShownSecondCount::Step(int step, const MarkerPlane &plane)
{
    constexpr auto kBefore = std::numeric_limits<std::int32_t>::min();
    // On another plane, the steps begin again.
    const bool here = at_ && at_->plane == plane;
    const std::int32_t x = here ? at_->x : kBefore;
    const std::int32_t y = here ? at_->y : kBefore;
    const auto next = step > 0 ? count_.After(x, y, plane) : count_.Before(x, y, plane);
    if (next)
        at_ = next;
    return next;
}

std::string ShownSecondCount::StepNote(const Disagreement &at, bool countsHidden) const
{
    const std::string kind = DisagreementKindText(at.kind);
    if (countsHidden)
        return "Disagreement: " + kind;
    const auto all = count_.DisagreementsOn(at.plane);
    const auto place = std::find(all.begin(), all.end(), at) - all.begin();
    return "Disagreement " + GroupedNumber(std::uint64_t(place + 1)) + " of " + GroupedNumber(all.size()) + ": " + kind;
}

} // namespace tallyra
