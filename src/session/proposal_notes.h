#pragma once

#include "markers/marker_class.h"
#include "detection/blob_finder.h"
#include "proposals/audit_fields.h"
#include "proposals/proposal_book.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tallyra {

// What the read-out says of the proposals, in the program's own words.
// Blind counting hides the numbers: those notes that hold a count take
// `countsHidden`.

// "proposals 132 · accepted 118 · rejected 9 · open 5"; "proposals" alone
// while the counts are hidden.
std::string TallyNote(const ProposalTally &tally, bool countsHidden);
// "learnt from 12 markers of R: diameter 27.6 px, threshold 41.2"
std::string LearntNote(std::size_t examples, MarkerClass markerClass, const BlobSearch &search, bool countsHidden);
// What P says with fewer markers of the class than it learns from.
std::string TooFewNote(MarkerClass markerClass, std::size_t markers, bool countsHidden);
// A field by its row and column, from 1 as the grid's tally numbers them:
// "field 3,7".
std::string FieldName(const WholeField &field);
// The audit chosen as proposals are made, naming the fields; or why there
// is none.
std::string AuditPlanNote(const std::vector<AuditedField> &audit, std::uint64_t wholeFields);
std::string NoAuditNote(std::int32_t spacing);
// A field checked, and the audit so far.
std::string AuditResultNote(const WholeField &field, const AuditResult &result, const AuditResult &total,
                            std::size_t checked, std::size_t fields, bool countsHidden);

} // namespace tallyra
