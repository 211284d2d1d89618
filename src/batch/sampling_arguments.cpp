/*
 * Turns the options of counting with a frame into a CountingFrame and the fractions of an
 * estimate. CountingFrameFrom comes first, as SamplingFractionsFrom takes the area fraction from
 * the frame it made.
 */
#include "batch/sampling_arguments.h"

#include <charconv>
#include <climits>
#include <string>

namespace tallyra::batch {

namespace {

// A whole number of at least 1 from text[begin, end).
std::optional<int> Side(const std::string &text, std::size_t begin, std::size_t end)
{
    int value = 0;
    const char *last = text.data() + end;
    const auto [stop, error] = std::from_chars(text.data() + begin, last, value);
    // from_chars stops at the first character that is no digit, so the whole range must have been
    // used: "40" gives 40, while "40x", "4.5" and an empty side are refused, as is a number too
    // large for int.
    if (error != std::errc() || stop != last || value < 1)
        return std::nullopt;
    return value;
}

double Fraction(const Arguments &arguments, const Option &option)
{
    const auto text = arguments.Value(option.name);
    if (!text)
        return 1;
    const std::optional<double> value = FiniteDecimal(*text);
    if (!value || *value <= 0 || *value > 1)
        throw UsageError("option " + std::string(option.name) + " takes a fraction above 0 and at most 1, not '" + *text
                         + "'");
    return *value;
}

} // namespace

std::optional<CountingFrame> CountingFrameFrom(const Arguments &arguments, int spacing)
{
    const auto text = arguments.Value(kFrameOption.name);
    if (!text) {
        // These options have no effect without a frame, so they are refused rather than silently
        // ignored.
        for (const Option &option : {kGuardOption, kSsfOption, kTsfOption})
            if (arguments.Has(option.name))
                throw UsageError("option " + std::string(option.name) + " goes with --frame");
        return std::nullopt;
    }
    // Split at the first comma: "60,40" gives 60 and 40, while "60,40,5" fails because its second
    // side would be "40,5". Without a comma both sides are none, which also keeps comma + 1 from
    // wrapping round to 0.
    const std::size_t comma = text->find(',');
    const auto width = comma == std::string::npos ? std::nullopt : Side(*text, 0, comma);
    const auto height = comma == std::string::npos ? std::nullopt : Side(*text, comma + 1, text->size());
    if (!width || !height)
        throw UsageError("option --frame takes WIDTH,HEIGHT, two whole numbers of at least 1, not '" + *text + "'");
    const int guard = arguments.Number(kGuardOption.name, 0, INT_MAX, 0);
    return CountingFrame(spacing, *width, *height, guard);
}

SamplingFractions SamplingFractionsFrom(const Arguments &arguments, const CountingFrame &frame)
{
    return {Fraction(arguments, kSsfOption), frame.AreaFraction(), Fraction(arguments, kTsfOption)};
}

} // namespace tallyra::batch
