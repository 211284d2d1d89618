#pragma once

#include "markers/marker_line.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tallyra {

// A whole field of the grid: the square between neighbouring grid lines,
// wholly inside the picture. Row and column count from 0, top left first.
struct WholeField {
    std::int64_t row = 0;
    std::int64_t column = 0;
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t side = 0;

    // As the grid's tally places a centre: one on a line lies in the field
    // to its right or below it.
    bool Holds(std::int64_t x, std::int64_t y) const
    {
        return x >= left && y >= top && x < left + side && y < top + side;
    }

    friend bool operator==(const WholeField &, const WholeField &) = default;
};

// An audit needs this many whole fields at least, to check one in ten.
inline constexpr std::uint64_t kFewestAuditedFields = 10;

// The fields of the grid of `spacing` whose proposals the counter checks by
// hand: one whole field in ten (the whole fields divided by ten, rounded
// down), drawn without repetition by a 64-bit Mersenne Twister seeded with
// the FNV-1a hash of `pictureName` (the picture's file name), so that the
// same picture at the same spacing gives the same fields on any machine.
// In reading order; none with fewer than kFewestAuditedFields whole fields.
std::vector<WholeField> ChooseAuditFields(std::int64_t width, std::int64_t height, std::int32_t spacing,
                                          std::string_view pictureName);

// How the proposals in an audited field stand against the counter's own
// count there: each proposal matched with a marker one to one at half the
// diameter, as compare matches two counts.
struct AuditResult {
    std::uint64_t counted = 0;
    std::uint64_t proposed = 0;
    std::uint64_t matched = 0;
    // Counted by hand and not proposed.
    std::uint64_t missed = 0;
    // Proposed where the counter counted nothing.
    std::uint64_t falseOnes = 0;

    AuditResult &operator+=(const AuditResult &other);
    friend bool operator==(const AuditResult &, const AuditResult &) = default;
};

// The audit of one field: `counted` (the counter's markers there) against
// `proposed`, matched by MatchMarkers at `radius`.
AuditResult AuditOf(std::span<const MarkerLine> counted, std::span<const MarkerLine> proposed, std::int32_t radius);

} // namespace tallyra
