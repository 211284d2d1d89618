#pragma once

#include "comparison/count_agreement.h"
#include "batch/table_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallyra::batch {

// How a table was made. Its fields close every row, so that a row still
// tells it after tables are joined, and CSV readers need no option for it.
struct TableOrigin {
    std::int32_t radius;
    // As --version prints it, "tallyra-batch 1.2": a word first, so that no
    // reader takes it for a number.
    std::string version;
};

// A share, coefficient or mean to four places; empty where it is undefined.
std::string FixedCell(std::optional<double> value);

// A table's header and rows, each closed by the columns radius and version.
void WriteTableHeader(TableWriter &table, std::vector<std::string> names);
void WriteTableRow(TableWriter &table, std::vector<std::string> fields, const TableOrigin &origin);

// The cells A, B, matched, other_class, only_A, only_B, dice, kappa and
// detection_f1 of two counts over all classes, as their Total row holds them.
std::vector<std::string> TotalCells(const CountAgreement &agreement);

// class,A,B,matched,other_class,only_A,only_B,dice,kappa,detection_f1,
// radius,version: a row per class and a Total row, which alone has kappa
// and detection_f1.
void WriteClassTable(TableWriter &table, const CountAgreement &agreement, const TableOrigin &origin);

// A_class,B_R,B_G,B_B,B_K,B_none,radius,version: the pairs by A's
// class (rows) and B's (columns), the markers without a partner in the
// column and row "none".
void WriteConfusionTable(TableWriter &table, const CountAgreement &agreement, const TableOrigin &origin);

} // namespace tallyra::batch
