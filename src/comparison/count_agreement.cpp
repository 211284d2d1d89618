#include "comparison/count_agreement.h"

namespace tallyra {

std::optional<double> Agreement::Dice() const
{
    if (inA + inB == 0)
        return std::nullopt;
    return 2.0 * double(matched) / double(inA + inB);
}

// Cohen, J. (1960). A coefficient of agreement for nominal scales.
// Educational and Psychological Measurement 20(1), 37-46: kappa = (p_o -
// p_e) / (1 - p_e), with p_o the share of pairs of one class and p_e the
// share chance gives, the sum over the classes of the class's share in A
// times its share in B. Multiplied through by n^2, for n pairs, the shares
// become whole numbers, and the case p_e = 1 is told exactly.
std::optional<double> CountAgreement::Kappa() const
{
    std::uint64_t n = 0;
    std::uint64_t alike = 0;
    ClassTallies inA{};
    ClassTallies inB{};
    for (std::size_t a = 0; a < pairs.size(); ++a)
        for (std::size_t b = 0; b < pairs[a].size(); ++b) {
            n += pairs[a][b];
            inA[a] += pairs[a][b];
            inB[b] += pairs[a][b];
            if (a == b)
                alike += pairs[a][b];
        }
    std::uint64_t chance = 0;
    for (std::size_t c = 0; c < inA.size(); ++c)
        chance += inA[c] * inB[c];
    if (n == 0 || chance == n * n)
        return std::nullopt;
    return (double(n) * double(alike) - double(chance)) / (double(n) * double(n) - double(chance));
}

std::optional<double> CountAgreement::DetectionF1() const
{
    if (total.inA + total.inB == 0)
        return std::nullopt;
    return 2.0 * double(total.matched + total.otherClass) / double(total.inA + total.inB);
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
