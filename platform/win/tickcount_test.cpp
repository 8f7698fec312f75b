#include "platform/win/tickcount.h"

#include <gtest/gtest.h>

TEST(TickCount, RealClockAdvances) {
    DWORD a = GetTickCount();
    DWORD b = GetTickCount();
    EXPECT_LT(TickDifference(b, a), 1000u);
}

TEST(TickCount, DifferenceHoldsAcrossTheWrap) {
    DWORD now = 0xFFFFFF00u;
    SetTickCountSource([&] { return now; });
    DWORD start = GetTickCount();
    now += 0x200; // wraps to 0x100
    EXPECT_EQ(GetTickCount(), 0x100u);
    EXPECT_EQ(TickDifference(GetTickCount(), start), 0x200u);
    SetTickCountSource({});
}
