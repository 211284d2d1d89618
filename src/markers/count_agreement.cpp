#include "markers/count_agreement.h"

#include <vector>

namespace tallyra {

std::optional<double> Agreement::Dice() const
{
    if (inA + inB == 0)
        return std::nullopt;
    return 2.0 * double(matched) / double(inA + inB);
}

CountAgreement CompareCounts(std::span<const MarkerLine> a, std::span<const MarkerLine> b,
                             std::span<const MarkerPair> pairs)
{
    CountAgreement result;
    const auto row = [&result](MarkerClass c) -> Agreement & { return result.classes[std::size_t(ClassIndex(c))]; };
    std::vector<bool> pairedA(a.size());
    std::vector<bool> pairedB(b.size());
    for (const MarkerPair &p : pairs) {
        pairedA[p.a] = true;
        pairedB[p.b] = true;
        const MarkerClass inA = a[p.a].markerClass;
        const MarkerClass inB = b[p.b].markerClass;
        ++result.pairs[std::size_t(ClassIndex(inA))][std::size_t(ClassIndex(inB))];
        if (inA == inB)
            ++row(inA).matched;
        else
            ++row(inA).otherClass;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        ++row(a[i].markerClass).inA;
        if (!pairedA[i])
            ++row(a[i].markerClass).onlyInA;
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        ++row(b[i].markerClass).inB;
        if (!pairedB[i])
            ++row(b[i].markerClass).onlyInB;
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

} // namespace tallyra
