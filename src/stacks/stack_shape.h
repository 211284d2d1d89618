#pragma once

namespace tallyra {

// How many planes a stack has along z and t, and how many channels make
// each plane.
struct StackShape {
    int z = 1;
    int c = 1;
    int t = 1;

    int planes() const { return z * t; }
    int pages() const { return z * c * t; }
    friend bool operator==(const StackShape &, const StackShape &) = default;
};

// A plane of a stack, by its z and t from 0.
struct PlanePosition {
    int z = 0;
    int t = 0;

    friend bool operator==(const PlanePosition &, const PlanePosition &) = default;
};

} // namespace tallyra
