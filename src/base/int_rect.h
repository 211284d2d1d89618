#pragma once

#include <cstdint>

namespace tallyra {

// A rectangle of whole pixels, x0 <= x < x1 and y0 <= y < y1, in picture or
// view coordinates. 64-bit, because a picture's view at 16x can pass the
// range of an int.
struct IntRect {
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;

    std::int64_t width() const { return x1 - x0; }
    std::int64_t height() const { return y1 - y0; }
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool Contains(std::int64_t x, std::int64_t y) const { return x >= x0 && y >= y0 && x < x1 && y < y1; }
    bool Meets(const IntRect &other) const { return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1; }

    friend bool operator==(const IntRect &, const IntRect &) = default;
};

} // namespace tallyra
