#pragma once

#include "base/raster.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tallyra::testing {

// Same size and the same bytes, row by row.
inline void ExpectSamePixels(const Raster &actual, const Raster &expected)
{
    ASSERT_EQ(actual.width(), expected.width());
    ASSERT_EQ(actual.height(), expected.height());
    for (int y = 0; y < expected.height(); ++y)
        ASSERT_EQ(0, std::memcmp(actual.Row(y), expected.Row(y), std::size_t(expected.width()) * 3)) << "row " << y;
}

// Every channel of `inverted` is 255 minus that of `original`.
inline void ExpectInverted(const Raster &inverted, const Raster &original)
{
    ASSERT_EQ(inverted.width(), original.width());
    ASSERT_EQ(inverted.height(), original.height());
    for (int y = 0; y < original.height(); ++y) {
        for (int i = 0; i < original.width() * 3; ++i)
            ASSERT_EQ(inverted.Row(y)[i], 255 - original.Row(y)[i]) << "row " << y << " byte " << i;
    }
}

} // namespace tallyra::testing
