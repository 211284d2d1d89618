#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace tallyra {

// The plane of a stack that a marker lies on: its z and its t (the time
// point), both from 0. Every marker of a flat picture lies on plane
// {0, 0}, so a count that knows nothing of planes is a count of one.
struct MarkerPlane {
    std::int32_t z = 0;
    std::int32_t t = 0;

    bool Flat() const { return z == 0 && t == 0; }

    friend bool operator==(const MarkerPlane &, const MarkerPlane &) = default;
    // As a stack lays its planes out: by t, then z within it.
    friend std::strong_ordering operator<=>(const MarkerPlane &a, const MarkerPlane &b)
    {
        if (const auto byT = a.t <=> b.t; byT != 0)
            return byT;
        return a.z <=> b.z;
    }
};

// The planes a look-up of markers takes: one plane's markers, or with none
// given every plane's.
using PlaneChoice = std::optional<MarkerPlane>;

inline bool OnChosenPlane(const MarkerPlane &plane, const PlaneChoice &choice) { return !choice || plane == *choice; }

} // namespace tallyra
