#include "batch/agreement_tables.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace tallyra::batch {

namespace {

constexpr std::string_view kNone = "none";

std::vector<std::string> ClassRow(const std::string &label, const Agreement &a)
{
    return {label,
            std::to_string(a.inA),
            std::to_string(a.inB),
            std::to_string(a.matched),
            std::to_string(a.otherClass),
            std::to_string(a.onlyInA),
            std::to_string(a.onlyInB),
            FixedCell(a.Dice())};
}

} // namespace

std::string FixedCell(std::optional<double> value)
{
    if (!value)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", *value);
    return text;
}

void WriteTableHeader(TableWriter &table, std::vector<std::string> names)
{
    names.push_back("radius");
    names.push_back("version");
    table.Row(names);
}

void WriteTableRow(TableWriter &table, std::vector<std::string> fields, const TableOrigin &origin)
{
    fields.push_back(std::to_string(origin.radius));
    fields.push_back(origin.version);
    table.Row(fields);
}

std::vector<std::string> TotalCells(const CountAgreement &agreement)
{
    std::vector<std::string> cells = ClassRow({}, agreement.total);
    cells.erase(cells.begin());
    cells.push_back(FixedCell(agreement.Kappa()));
    cells.push_back(FixedCell(agreement.DetectionF1()));
    return cells;
}

void WriteClassTable(TableWriter &table, const CountAgreement &agreement, const TableOrigin &origin)
{
    WriteTableHeader(
        table, {"class", "A", "B", "matched", "other_class", "only_A", "only_B", "dice", "kappa", "detection_f1"});
    // Kappa and the detection score are of all classes together.
    for (MarkerClass c : kMarkerClasses) {
        std::vector<std::string> row =
            ClassRow(std::string(1, ClassLetter(c)), agreement.classes[std::size_t(ClassIndex(c))]);
        row.resize(row.size() + 2);
        WriteTableRow(table, row, origin);
    }
    std::vector<std::string> total{"Total"};
    const std::vector<std::string> cells = TotalCells(agreement);
    total.insert(total.end(), cells.begin(), cells.end());
    WriteTableRow(table, total, origin);
}

void WriteConfusionTable(TableWriter &table, const CountAgreement &agreement, const TableOrigin &origin)
{
    std::vector<std::string> header{"A_class"};
    for (MarkerClass c : kMarkerClasses)
        header.push_back(std::string("B_") + ClassLetter(c));
    header.push_back("B_" + std::string(kNone));
    WriteTableHeader(table, header);
    for (MarkerClass inA : kMarkerClasses) {
        const std::size_t a = std::size_t(ClassIndex(inA));
        std::vector<std::string> row{std::string(1, ClassLetter(inA))};
        for (std::uint64_t count : agreement.pairs[a])
            row.push_back(std::to_string(count));
        row.push_back(std::to_string(agreement.classes[a].onlyInA));
        WriteTableRow(table, row, origin);
    }
    // Markers that neither count has are not counted: that cell stays empty.
    std::vector<std::string> unpaired{std::string(kNone)};
    for (const Agreement &c : agreement.classes)
        unpaired.push_back(std::to_string(c.onlyInB));
    unpaired.emplace_back();
    WriteTableRow(table, unpaired, origin);
}

} // namespace tallyra::batch
