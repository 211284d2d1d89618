#pragma once

#include <cstdint>
#include <string_view>

namespace tallyra {

// FNV-1a, 64 bits: a hash of text that is the same in every build and on
// every machine, for names and seeds that must not change.
inline std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char c : text) {
        hash ^= std::uint8_t(c);
        hash *= 0x100000001b3;
    }
    return hash;
}

} // namespace tallyra
