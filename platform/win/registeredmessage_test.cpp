/*
 * Checks that a name keeps its number and that a missing name gets 0.
 */
#include "platform/win/registeredmessage.h"

#include <gtest/gtest.h>

TEST(RegisterWindowMessage, OneNumberPerNameWhateverItsCase) {
    UINT bogus = RegisterWindowMessageA("bogus");
    // Only the range is checked, as the number depends on how many names came before.
    EXPECT_GE(bogus, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("bogus"), bogus);
    EXPECT_EQ(RegisterWindowMessageA("BOGUS"), bogus);
    UINT other = RegisterWindowMessageA("another message");
    EXPECT_GE(other, 0xC000u);
    EXPECT_NE(other, bogus);
}

TEST(RegisterWindowMessage, NoNameNoNumber) {
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}
