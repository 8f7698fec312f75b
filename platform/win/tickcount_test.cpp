/*
 * The tick count is checked on the real clock and on a replaced one. The replacement is shared by
 * the whole process, so each test that sets one clears it again.
 */
#include "platform/win/tickcount.h"

#include <gtest/gtest.h>

#include <chrono>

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
    // Unsigned subtraction wraps too: 0x100 - 0xFFFFFF00 is 0x200.
    EXPECT_EQ(TickDifference(GetTickCount(), start), 0x200u);
    SetTickCountSource({});
}

namespace {

DWORD steadyMilliseconds() {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return DWORD(uint64_t(now.count()));
}

} // namespace

TEST(TickCount, TheRealClockComesBackOnceTheSourceIsCleared) {
    SetTickCountSource([] { return DWORD(7); });
    EXPECT_EQ(GetTickCount(), 7u);
    SetTickCountSource({});
    const DWORD before = steadyMilliseconds();
    const DWORD real = GetTickCount();
    const DWORD after = steadyMilliseconds();
    // Both distances are taken from the earlier reading, so the order holds even if the count
    // wraps in between.
    EXPECT_LE(TickDifference(real, before), TickDifference(after, before));
}
