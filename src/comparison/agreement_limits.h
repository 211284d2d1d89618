#pragma once

#include <optional>
#include <span>

namespace tallyra {

// How far two ways of counting the same pictures agree, from the
// differences of their counts picture by picture (A - B): the bias, their
// mean, and the limits within which about 95 % of the differences fall,
// bias - 1.96 SD and bias + 1.96 SD, SD the sample standard deviation
// (divided by n - 1). Bland, J. M. and Altman, D. G. (1986). Statistical
// methods for assessing agreement between two methods of clinical
// measurement. The Lancet 327(8476), 307-310.
struct AgreementLimits {
    double bias = 0;
    double lower = 0;
    double upper = 0;
};

// None for fewer than two differences, which give no standard deviation.
std::optional<AgreementLimits> LimitsOfAgreement(std::span<const double> differences);

} // namespace tallyra
