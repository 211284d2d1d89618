#include "comparison/count_agreement.h"

namespace tallyra {

std::optional<double> Agreement::Dice() const
{
    if (inA + inB == 0)
        return std::nullopt;
    return 2.0 * double(matched) / double(inA + inB);
}

CountAgreement AgreementOf(const ClassTallies &inA, const ClassTallies &inB, const PairTallies &pairs)
{
    CountAgreement result;
    result.pairs = pairs;
    for (std::size_t c = 0; c < result.classes.size(); ++c) {
        Agreement &row = result.classes[c];
        row.inA = inA[c];
        row.inB = inB[c];
        std::uint64_t pairedInB = 0;
        for (std::size_t other = 0; other < result.classes.size(); ++other) {
            (other == c ? row.matched : row.otherClass) += pairs[c][other];
            pairedInB += pairs[other][c];
        }
        row.onlyInA = row.inA - row.matched - row.otherClass;
        row.onlyInB = row.inB - pairedInB;
    }
    for (const Agreement &c : result.classes) {
        result.total.inA += c.inA;
        result.total.inB += c.inB;
        result.total.matched += c.matched;
        result.total.otherClass += c.otherClass;
        result.total.onlyInA += c.onlyInA;
        result.total.onlyInB += c.onlyInB;
    }
    return result;
}

CountAgreement CompareCounts(std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                             std::span<const MarkerPair> pairs)
{
    ClassTallies inA{};
    ClassTallies inB{};
    PairTallies paired{};
    for (const MarkerLine &m : a)
        ++inA[std::size_t(ClassIndex(m.markerClass))];
    for (const MarkerLine &m : b)
        ++inB[std::size_t(ClassIndex(m.markerClass))];
    for (const MarkerPair &p : pairs)
        ++paired[std::size_t(ClassIndex(a[p.a].markerClass))][std::size_t(ClassIndex(b[p.b].markerClass))];
    return AgreementOf(inA, inB, paired);
}

} // namespace tallyra
