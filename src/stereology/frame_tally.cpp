#include "stereology/frame_tally.h"

#include <algorithm>

namespace tallyra {

FrameTally::FrameTally(const CountingFrame &frame, std::int64_t width, std::int64_t height,
                       std::span<const MarkerLine> markers)
    : fields_(frame.Spacing(), width, height, {})
{
    for (const MarkerLine &m : markers) {
        const auto field =
            frame.CountingField(std::clamp<std::int64_t>(m.x, 0, width), std::clamp<std::int64_t>(m.y, 0, height));
        if (!field || field->row >= fields_.Rows() || field->column >= fields_.Columns() || field->row < 0
            || field->column < 0)
            continue;
        counted_.push_back({std::uint64_t(field->row) * std::uint64_t(fields_.Columns()) + std::uint64_t(field->column),
                            m.markerClass});
    }
    std::sort(counted_.begin(), counted_.end(), [](const Counted &l, const Counted &r) { return l.field < r.field; });
}

void FrameTally::ForEachField(const std::function<void(const GridField &)> &onField) const
{
    auto next = counted_.begin();
    std::uint64_t index = 0;
    fields_.ForEachField([&](const GridField &field) {
        GridField framed = field;
        for (; next != counted_.end() && next->field == index; ++next)
            ++framed.counts[std::size_t(ClassIndex(next->markerClass))];
        ++index;
        onField(framed);
    });
}

} // namespace tallyra
