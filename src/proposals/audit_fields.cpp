/*
 * Picks the whole grid fields to be checked by hand and scores the proposals of a field against
 * the hand count there. The random engine is seeded from the picture's name alone, so the choice
 * can be repeated without being stored. Scoring rests on a single matching, from which both kinds
 * of error follow by subtraction, and results can then be added up field by field.
 */
#include "proposals/audit_fields.h"

#include "base/fnv1a.h"
#include "comparison/marker_matching.h"

#include <algorithm>
#include <random>
#include <unordered_set>

namespace tallyra {

AuditResult &AuditResult::operator+=(const AuditResult &other)
{
    counted += other.counted;
    proposed += other.proposed;
    matched += other.matched;
    missed += other.missed;
    falseOnes += other.falseOnes;
    return *this;
}

std::vector<WholeField> ChooseAuditFields(std::int64_t width, std::int64_t height, std::int32_t spacing,
                                          std::string_view pictureName)
{
    if (spacing < 1 || width < 1 || height < 1)
        return {};
    // Whole division drops the partial fields at the right and bottom: a width of 1050 at spacing
    // 100 gives 10 columns.
    const std::int64_t columns = width / spacing;
    const std::int64_t rows = height / spacing;
    const auto whole = std::uint64_t(columns) * std::uint64_t(rows);
    if (whole < kFewestAuditedFields)
        return {};
    // Floyd's sampling: each of the fields drawn is as likely as any other,
    // without a list of every field.
    std::mt19937_64 engine(Fnv1a(pictureName));
    const std::uint64_t wanted = whole / kFewestAuditedFields;
    std::unordered_set<std::uint64_t> drawn;
    std::vector<std::uint64_t> chosen;
    chosen.reserve(wanted);
    // With 25 whole fields, two are drawn and j takes 23, then 24. A repeated pick gives way to j,
    // which no earlier round could reach, so each round adds one new field.
    for (std::uint64_t j = whole - wanted; j < whole; ++j) {
        std::uint64_t pick = engine() % (j + 1);
        if (!drawn.insert(pick).second) {
            pick = j;
            drawn.insert(pick);
        }
        chosen.push_back(pick);
    }
    // AuditFieldAt searches the fields by halves and relies on this order.
    std::sort(chosen.begin(), chosen.end());
    std::vector<WholeField> fields;
    fields.reserve(chosen.size());
    for (const std::uint64_t index : chosen) {
        // With 5 columns, index 23 is row 4, column 3.
        const auto row = std::int64_t(index / std::uint64_t(columns));
        const auto column = std::int64_t(index % std::uint64_t(columns));
        fields.push_back({row, column, column * spacing, row * spacing, spacing});
    }
    return fields;
}

AuditResult AuditOf(std::span<const MarkerLine> counted, std::span<const MarkerLine> proposed, std::int32_t radius)
{
    AuditResult result;
    result.counted = counted.size();
    result.proposed = proposed.size();
    // The matching pairs as many as can be, whatever the classes.
    result.matched = MatchMarkers(counted, proposed, radius).size();
    result.missed = result.counted - result.matched;
    result.falseOnes = result.proposed - result.matched;
    return result;
}

} // namespace tallyra
