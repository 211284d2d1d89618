#include "picture_files/claimed_size.h"

#include "base/error.h"

namespace tallyra {

namespace {

constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 30;
constexpr std::uint64_t kPixelsAlwaysAllowed = std::uint64_t(1) << 20;
constexpr std::uint64_t kMaxPixelsPerByte = 4096;

} // namespace

void RefuseImplausibleSize(std::uint64_t pixels, std::uint64_t fileBytes)
{
    if (pixels > kMaxPixels || (pixels > kPixelsAlwaysAllowed && pixels / kMaxPixelsPerByte > fileBytes))
        throw Error(kOutOfSystemResources);
}

} // namespace tallyra
