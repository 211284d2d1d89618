#include "batch/agreement_tables.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace tallyra::batch {

namespace {

constexpr std::string_view kNone = "none";

// A share or coefficient to four places; empty where it is undefined.
std::string Fixed(std::optional<double> value)
{
    if (!value)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", *value);
    return text;
}

void WriteHeader(TableWriter &table, std::vector<std::string> names)
{
    names.push_back("radius");
    names.push_back("version");
    table.Row(names);
}

void WriteRow(TableWriter &table, std::vector<std::string> fields, const TableOrigin &origin)
{
    fields.push_back(std::to_string(origin.radius));
    fields.push_back(origin.version);
    table.Row(fields);
}

std::vector<std::string> ClassRow(const std::string &label, const Agreement &a)
{
    return {label,
            std::to_string(a.inA),
            std::to_string(a.inB),
            std::to_string(a.matched),
            std::to_string(a.otherClass),
            std::to_string(a.onlyInA),
            std::to_string(a.onlyInB),
            Fixed(a.Dice())};
}

} // namespace

void WriteClassTable(TableWriter &table, const CountAgreement &agreement, const TableOrigin &origin)
{
    WriteHeader(table,
                {"class", "A", "B", "matched", "other_class", "only_A", "only_B", "dice", "kappa", "detection_f1"});
    // Kappa and the detection score are of all classes together.
    for (MarkerClass c : kMarkerClasses) {
        std::vector<std::string> row =
            ClassRow(std::string(1, ClassLetter(c)), agreement.classes[std::size_t(ClassIndex(c))]);
        row.resize(row.size() + 2);
        WriteRow(table, row, origin);
    }
    std::vector<std::string> total = ClassRow("Total", agreement.total);
    total.push_back(Fixed(agreement.Kappa()));
    total.push_back(Fixed(agreement.DetectionF1()));
    WriteRow(table, total, origin);
}

void WriteConfusionTable(TableWriter &table, const CountAgreement &agreement, const TableOrigin &origin)
{
    std::vector<std::string> header{"A_class"};
    for (MarkerClass c : kMarkerClasses)
        header.push_back(std::string("B_") + ClassLetter(c));
    header.push_back("B_" + std::string(kNone));
    WriteHeader(table, header);
    for (MarkerClass inA : kMarkerClasses) {
        const std::size_t a = std::size_t(ClassIndex(inA));
        std::vector<std::string> row{std::string(1, ClassLetter(inA))};
        for (std::uint64_t count : agreement.pairs[a])
            row.push_back(std::to_string(count));
        row.push_back(std::to_string(agreement.classes[a].onlyInA));
        WriteRow(table, row, origin);
    }
    // Markers that neither count has are not counted: that cell stays empty.
    std::vector<std::string> unpaired{std::string(kNone)};
    for (const Agreement &c : agreement.classes)
        unpaired.push_back(std::to_string(c.onlyInB));
    unpaired.emplace_back();
    WriteRow(table, unpaired, origin);
}

} // namespace tallyra::batch
