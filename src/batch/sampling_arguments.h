#pragma once

#include "stereology/counting_frame.h"
#include "stereology/fractionator_estimate.h"
#include "batch/arguments.h"

#include <array>
#include <optional>

namespace tallyra::batch {

// The options of counting with an unbiased frame and estimating the number.
inline constexpr Option kFrameOption{"--frame", "", true};
inline constexpr Option kGuardOption{"--guard", "", true};
inline constexpr Option kSsfOption{"--ssf", "", true};
inline constexpr Option kTsfOption{"--tsf", "", true};
inline constexpr std::array kSamplingOptions{kFrameOption, kGuardOption, kSsfOption, kTsfOption};

// The frame that --frame WIDTH,HEIGHT and --guard G ask for in fields of
// `spacing`, or none without --frame. Raises UsageError for a malformed
// value or --guard, --ssf or --tsf without --frame, and Error for a frame
// that does not fit the field.
std::optional<CountingFrame> CountingFrameFrom(const Arguments &arguments, int spacing);

// The fractions --ssf and --tsf give, 1 when not given, and the frame's asf.
SamplingFractions SamplingFractionsFrom(const Arguments &arguments, const CountingFrame &frame);

} // namespace tallyra::batch
