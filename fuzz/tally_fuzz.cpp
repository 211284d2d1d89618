#include "stereology/counting_frame.h"
#include "stereology/field_tally.h"
#include "stereology/fractionator_estimate.h"
#include "stereology/frame_tally.h"
#include "marker_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

using namespace tallyra;

namespace {

// Grids beyond this many fields, which the markers' extent can give, are
// not walked field by field.
constexpr std::uint64_t kMostWalked = std::uint64_t(1) << 20;

using ClassCounts = std::array<std::uint64_t, 4>;

// The fields cover the picture once, in reading order, and hold between
// them `expected` markers of each class.
template <typename Tally>
void CheckFields(const Tally &tally, std::int64_t rows, std::int64_t columns, std::int64_t width, std::int64_t height,
                 const ClassCounts &expected)
{
    ClassCounts counted{};
    std::int64_t area = 0;
    std::int64_t fields = 0;
    tally.ForEachField([&](const GridField &f) {
        if (f.width <= 0 || f.height <= 0 || f.left < 0 || f.top < 0 || f.left + f.width > width
            || f.top + f.height > height)
            fuzzing::Finding("a field off the picture");
        if (f.row != fields / columns || f.column != fields % columns)
            fuzzing::Finding("a field out of reading order");
        area += f.width * f.height;
        ++fields;
        for (std::size_t c = 0; c < counted.size(); ++c)
            counted[c] += f.counts[c];
    });
    if (fields != rows * columns || area != width * height)
        fuzzing::Finding("the fields do not cover the picture once");
    if (fields > 0 && counted != expected)
        fuzzing::Finding("a marker counted in no field or in two");
}

ClassCounts CountsOf(const std::vector<MarkerLine> &markers)
{
    ClassCounts counts{};
    for (const MarkerLine &m : markers)
        ++counts[std::size_t(ClassIndex(m.markerClass))];
    return counts;
}

// The field of the grid whose frame counts the marker, by the frame's rule
// for a point and a field tried on the field the point lies in and its
// neighbours, which are the only ones whose frames reach it; empty when
// none does or when it lies off the grid. A second field counting it is a
// finding.
std::optional<FieldPlace> CountingFieldByRule(const CountingFrame &frame, const MarkerLine &m, std::int64_t width,
                                              std::int64_t height, std::int64_t rows, std::int64_t columns)
{
    const std::int64_t x = std::clamp<std::int64_t>(m.x, 0, width);
    const std::int64_t y = std::clamp<std::int64_t>(m.y, 0, height);
    std::optional<FieldPlace> counting;
    for (std::int64_t row = y / frame.Spacing() - 1; row <= y / frame.Spacing() + 1; ++row)
        for (std::int64_t column = x / frame.Spacing() - 1; column <= x / frame.Spacing() + 1; ++column) {
            if (!CountingFrame::Counts(frame.PlaceOf({row, column}, x, y)))
                continue;
            if (counting)
                fuzzing::Finding("two frames count one marker");
            counting = FieldPlace{row, column};
        }
    if (counting && (counting->row < 0 || counting->column < 0 || counting->row >= rows || counting->column >= columns))
        return std::nullopt;
    return counting;
}

// Each field of the frame tally holds the markers that its frame counts,
// and the fractionator's estimate and its error from those counts are
// numbers.
void CheckFrameTally(const CountingFrame &frame, std::int64_t width, std::int64_t height,
                     const std::vector<MarkerLine> &markers)
{
    const FrameTally tally(frame, width, height, markers);
    const FieldTally grid(frame.Spacing(), width, height, {});
    if (grid.Rows() * grid.Columns() > std::int64_t(kMostWalked))
        return;
    std::map<std::pair<std::int64_t, std::int64_t>, ClassCounts> byField;
    ClassCounts expected{};
    for (const MarkerLine &m : markers)
        if (const auto field = CountingFieldByRule(frame, m, width, height, grid.Rows(), grid.Columns())) {
            ++byField[{field->row, field->column}][std::size_t(ClassIndex(m.markerClass))];
            ++expected[std::size_t(ClassIndex(m.markerClass))];
        }
    std::vector<std::uint64_t> totals;
    tally.ForEachField([&](const GridField &f) {
        const auto found = byField.find({f.row, f.column});
        if (f.counts != (found == byField.end() ? ClassCounts{} : found->second))
            fuzzing::Finding("a field's count is not the markers its frame counts");
        std::uint64_t total = 0;
        for (std::uint64_t q : f.counts)
            total += q;
        totals.push_back(total);
    });
    CheckFields(tally, grid.Rows(), grid.Columns(), width, height, expected);

    std::uint64_t sum = 0;
    for (std::uint64_t q : totals)
        sum += q;
    const double number = FractionatorNumber(sum, {1.0, frame.AreaFraction(), 1.0});
    if (!std::isfinite(number) || number < double(sum))
        fuzzing::Finding("an estimate below the count or not a number");
    const std::optional<double> ce = SystematicCe(totals);
    if (ce.has_value() != (sum > 0) || (ce && (!std::isfinite(*ce) || *ce < 0.0)))
        fuzzing::Finding("a coefficient of error that is not a number of at least 0, or one of nothing counted");
}

} // namespace

// The first byte is the spacing, the next two the picture's width and height
// (both 0: the markers' extent), the next three the counting frame's width
// and height and its guard (a width of 0: no frame, as without --frame); the
// rest is a marker file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t kHeader = 6;
    if (size < kHeader)
        return 0;
    const std::int32_t spacing = 1 + data[0] % 64;
    const std::string_view text(reinterpret_cast<const char *>(data + kHeader), size - kHeader);
    const auto markers = fuzzing::MarkerLinesOf(text, text.size());
    auto [width, height] = std::pair<std::int64_t, std::int64_t>(data[1], data[2]);
    if (width == 0 && height == 0) {
        std::tie(width, height) = FieldTally::Extent(markers);
        for (const MarkerLine &m : markers)
            if (std::max<std::int64_t>(m.x, 0) >= width || std::max<std::int64_t>(m.y, 0) >= height)
                fuzzing::Finding("a marker beyond the extent");
    }
    if (FieldTally::FieldCount(spacing, width, height) > FieldTally::kMostFields) {
        try {
            FieldTally(spacing, width, height, markers);
        } catch (const Error &) {
            return 0;
        }
        fuzzing::Finding("more fields than the bound tallied");
    }
    if (data[3] == 0) {
        const FieldTally tally(spacing, width, height, markers);
        if (FieldTally::FieldCount(spacing, width, height) <= kMostWalked)
            CheckFields(tally, tally.Rows(), tally.Columns(), width, height, CountsOf(markers));
        return 0;
    }
    std::optional<CountingFrame> frame;
    try {
        frame.emplace(spacing, data[3], data[4], data[5]);
    } catch (const Error &) {
        if (data[3] + 2 * data[5] <= spacing && data[4] + 2 * data[5] <= spacing && data[4] > 0)
            fuzzing::Finding("a frame that fits was refused");
        return 0;
    }
    CheckFrameTally(*frame, width, height, markers);
    return 0;
}
