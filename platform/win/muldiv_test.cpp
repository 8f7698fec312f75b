/*
 * Runs MulDiv over a table of worked cases.
 */
#include "platform/win/muldiv.h"

#include <gtest/gtest.h>

TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsAsMinusOne) {
    // -11 × 96 / 72 is -14.67, giving -15; 0x40000000 × 4 exceeds 32 bits, giving -1.
    const struct {
        INT a, b, c, result;
    } cases[] = {
        {12, 72, 96, 9},        {-11, 96, 72, -15},
        {11, 96, 72, 15},       {1, 1, 2, 1},
        {-1, 1, 2, -1},         {1, 1, -2, -1},
        {10, 3, 4, 8},          {5, 5, 0, -1},
        {0x40000000, 4, 1, -1}, {0x40000000, 2, 2, 0x40000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}
