#pragma once

#include <vector>

namespace tallyra {

// A robust standard deviation of `values`: 1.4826 times the median absolute
// deviation from their median, which the objects, fewer than half of the
// values, leave as the background's. Taken from at most 2^20 evenly spaced
// values, so that it needs little memory on any picture.
double RobustSpread(const std::vector<float> &values);

} // namespace tallyra
