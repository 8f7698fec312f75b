/*
 * Checks both normalisers on mixed, adjacent and missing line ends.
 */
#include "framework/lineends.h"

#include <gtest/gtest.h>

TEST(LineEnds, EveryLineEndBecomesCrLf) {
    EXPECT_EQ(MakeCrLfLineEnds(std::u16string_view(u"W\nX\rY\r\nZ")), u"W\r\nX\r\nY\r\nZ");
    // LF before CR is two line ends, not a pair.
    EXPECT_EQ(MakeCrLfLineEnds(std::string_view("\n\r")), "\r\n\r\n");
    EXPECT_EQ(MakeCrLfLineEnds(std::u16string_view(u"")), u"");
}

TEST(LineEnds, EveryLineEndBecomesLf) {
    EXPECT_EQ(MakeLfLineEnds(u"A\r\nB\r"), u"A\nB\n");
    EXPECT_EQ(MakeLfLineEnds(u"\r\r\n\n"), u"\n\n\n");
}
