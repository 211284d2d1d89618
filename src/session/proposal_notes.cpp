/*
 * Turns counts, learnt settings and audit results into the one-line notes the read-out shows. The
 * functions only format what they are passed and share no state, so they can be called in any
 * order. Counts go through GroupedNumber for their commas, and rows and columns, kept from 0, are
 * written from 1. Where a caller passes countsHidden, the parts that would give away a count are
 * left out.
 */
#include "session/proposal_notes.h"

#include "session/readout_numbers.h"

#include <algorithm>

namespace tallyra {

namespace {

// The audit's fields the read-out names; the outlines show them all.
constexpr std::size_t kFieldsNamed = 8;

// Only exactly 1 takes the singular, so 0 reads "0 markers".
std::string Of(std::uint64_t n, const char *one, const char *many)
{
    return GroupedNumber(n) + " " + (n == 1 ? one : many);
}

std::string ResultText(const AuditResult &r)
{
    return GroupedNumber(r.counted) + " counted by hand, " + GroupedNumber(r.proposed)
           + " proposed: " + GroupedNumber(r.missed) + " missed, " + GroupedNumber(r.falseOnes) + " false";
}

} // namespace

std::string TallyNote(const ProposalTally &tally, bool countsHidden)
{
    if (countsHidden)
        return "proposals";
    return "proposals " + GroupedNumber(tally.proposals) + " · accepted " + GroupedNumber(tally.accepted)
           + " · rejected " + GroupedNumber(tally.rejected) + " · open " + GroupedNumber(tally.open);
}

std::string LearntNote(std::size_t examples, MarkerClass markerClass, const BlobSearch &search, bool countsHidden)
{
    const std::string from = countsHidden ? std::string("the markers") : Of(examples, "marker", "markers");
    return "learnt from " + from + " of " + ClassLetter(markerClass) + ": diameter " + FixedDecimals(search.diameter, 1)
           + " px, threshold " + FixedDecimals(search.threshold, 1);
}

std::string TooFewNote(MarkerClass markerClass, std::size_t markers, bool countsHidden)
{
    // The least number is a fixed constant and stays in the note during blind counting; how many
    // are still missing would give away how many are placed.
    std::string note = "Proposals learn from at least " + std::to_string(kLeastMarkersToLearn) + " markers of "
                       + ClassLetter(markerClass) + " on the picture";
    if (countsHidden)
        return note;
    // The min keeps the unsigned subtraction from wrapping when there are more markers than
    // needed; the rest is then 0.
    const std::size_t more = kLeastMarkersToLearn - std::min(markers, kLeastMarkersToLearn);
    return note + ": " + Of(more, "more", "more") + " to place";
}

std::string FieldName(const WholeField &field)
{
    return "field " + std::to_string(field.row + 1) + "," + std::to_string(field.column + 1);
}

std::string AuditPlanNote(const std::vector<AuditedField> &audit, std::uint64_t wholeFields)
{
    std::string note = "audit: " + Of(audit.size(), "field", "fields") + " of " + GroupedNumber(wholeFields)
                       + ", outlined (row,column ";
    // With 10 fields, the first 8 are listed and the note goes on with " and 2 more".
    for (std::size_t i = 0; i < audit.size() && i < kFieldsNamed; ++i) {
        if (i > 0)
            note += " · ";
        note += std::to_string(audit[i].field.row + 1) + "," + std::to_string(audit[i].field.column + 1);
    }
    if (audit.size() > kFieldsNamed)
        note += " and " + GroupedNumber(audit.size() - kFieldsNamed) + " more";
    return note + "): count each by hand, then V over it";
}

std::string NoAuditNote(std::int32_t spacing)
{
    return "no audit: fewer than " + std::to_string(kFewestAuditedFields) + " whole fields at spacing "
           + std::to_string(spacing);
}

std::string AuditResultNote(const WholeField &field, const AuditResult &result, const AuditResult &total,
                            std::size_t checked, std::size_t fields, bool countsHidden)
{
    // How many fields are checked says nothing of the markers in them, so this part stays while
    // counts are hidden.
    const std::string so = GroupedNumber(checked) + " of " + GroupedNumber(fields) + " audit fields checked";
    if (countsHidden)
        return "audit " + FieldName(field) + " checked · " + so;
    return "audit " + FieldName(field) + ": " + ResultText(result) + " · " + so + ": " + ResultText(total);
}

} // namespace tallyra
