#include "microscope_files/float_converter.h"

#include <bit>

namespace tallyra {

namespace {

constexpr int kHalfSignShift = 16;
constexpr std::uint32_t kHalfSign = 0x8000;
constexpr int kHalfMantissaBits = 10;
constexpr std::uint32_t kHalfMantissa = 0x3FF;
constexpr std::uint32_t kHalfExponent = 0x1F;
constexpr int kFloatMantissaBits = 23;
constexpr std::uint32_t kFloatExponent = 0xFF;
// 127 - 15: the two exponents' biases apart.
constexpr std::uint32_t kBiasApart = 112;
// A subnormal half is its mantissa times 2^-24.
constexpr float kSubnormalUnit = 0x1p-24F;

} // namespace

float FloatConverter::HalfToFloat(std::uint16_t half)
{
    const std::uint32_t sign = (half & kHalfSign) << kHalfSignShift;
    const std::uint32_t exponent = (std::uint32_t(half) >> kHalfMantissaBits) & kHalfExponent;
    const std::uint32_t mantissa = half & kHalfMantissa;
    const int widen = kFloatMantissaBits - kHalfMantissaBits;
    if (exponent == kHalfExponent)
        return std::bit_cast<float>(sign | kFloatExponent << kFloatMantissaBits | mantissa << widen);
    if (exponent != 0)
        return std::bit_cast<float>(sign | (exponent + kBiasApart) << kFloatMantissaBits | mantissa << widen);
    const float magnitude = float(mantissa) * kSubnormalUnit;
    return sign != 0 ? -magnitude : magnitude;
}

void FloatConverter::Convert(const std::uint8_t *samples, int count, int samplesPerPixel, int firstSample,
                             const FloatScale &scale, std::uint8_t *rgb, GreyShade shade) const
{
    for (int k = 0; k < samplesPerPixel; ++k) {
        const int colour = firstSample + k;
        if (colour >= layout_.colourSamples)
            break;
        for (int x = 0; x < count; ++x) {
            std::uint8_t value = scale(
                Sample(samples, std::size_t(x) * std::size_t(samplesPerPixel) + std::size_t(k), layout_.bitsPerSample));
            if (layout_.minIsWhite)
                value = std::uint8_t(255 - value);
            std::uint8_t *pixel = rgb + std::size_t(x) * 3;
            if (layout_.colourSamples == 1 && shade.colours)
                ShadePixel(pixel, (*shade.colours)[value], shade.add);
            else if (layout_.colourSamples == 1)
                pixel[0] = pixel[1] = pixel[2] = value;
            else
                pixel[colour] = value;
        }
    }
}

} // namespace tallyra
