#include "base/error.h"

#include <gtest/gtest.h>

using namespace tallyra;

TEST(WithFullStop, AddsOneUnlessTheTextEndsInPunctuationOrBlank)
{
    EXPECT_EQ(WithFullStop("File not found"), "File not found.");
    EXPECT_EQ(WithFullStop("Done."), "Done.");
    EXPECT_EQ(WithFullStop("JPEG error #42"), "JPEG error #42.");
    EXPECT_EQ(WithFullStop("Cannot open file /a/b-"), "Cannot open file /a/b-");
    EXPECT_EQ(WithFullStop("ends with blank "), "ends with blank ");
    EXPECT_EQ(WithFullStop("x/"), "x/.");
    EXPECT_EQ(WithFullStop(""), "");
}
