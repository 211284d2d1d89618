#pragma once

#include "markers/marker_class.h"

namespace tallyra::testing {

// The classes by their letters, as the tests' tables of markers write them.
inline constexpr MarkerClass R = MarkerClass::R;
inline constexpr MarkerClass G = MarkerClass::G;
inline constexpr MarkerClass B = MarkerClass::B;
inline constexpr MarkerClass K = MarkerClass::K;

} // namespace tallyra::testing
