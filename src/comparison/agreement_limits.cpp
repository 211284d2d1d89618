#include "comparison/agreement_limits.h"

#include <cmath>
#include <numeric>

namespace tallyra {

namespace {

// The normal distribution's two-sided 95 % point, as the paper rounds it.
constexpr double kWidth = 1.96;

} // namespace

std::optional<AgreementLimits> LimitsOfAgreement(std::span<const double> differences)
{
    const std::size_t n = differences.size();
    if (n < 2)
        return std::nullopt;
    // Two passes: the squares of the deviations from the mean lose nothing
    // to the cancellation of a sum of squares less the squared sum.
    const double bias = std::accumulate(differences.begin(), differences.end(), 0.0) / double(n);
    double squares = 0;
    for (double d : differences)
        squares += (d - bias) * (d - bias);
    const double sd = std::sqrt(squares / double(n - 1));
    return AgreementLimits{bias, bias - kWidth * sd, bias + kWidth * sd};
}

} // namespace tallyra
