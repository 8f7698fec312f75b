#include "editor/document/findnul.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FindNulTest, FindsTheFirstNulWhereverItLies) {
    struct Case {
        size_t length;
        std::vector<size_t> nuls;
    };
    // Lengths and places on either side of each step of the walk; the filler
    // has units with a zero low byte and a zero high byte, which are no NUL.
    const Case cases[] = {
        {0, {}},       {7, {}},       {8, {}},           {33, {}},    {100, {}},
        {100, {0}},    {100, {7}},    {100, {8}},        {100, {15}}, {100, {31}},
        {100, {32}},   {100, {33}},   {100, {63, 64}},   {100, {99}}, {35, {34}},
        {40, {3, 20}}, {40, {20, 3}}, {64, {40, 50, 9}}, {9, {8}},
    };
    for (const Case& c : cases) {
        std::u16string text;
        for (size_t i = 0; i < c.length; ++i)
            text.push_back(i % 2 == 0 ? u'\u0100' : u'\u0001');
        size_t first = c.length;
        for (size_t nul : c.nuls) {
            text[nul] = u'\0';
            first = std::min(first, nul);
        }
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", first NUL " << first);
        EXPECT_EQ(FindNul(text.data(), text.size()), first);
    }
}

// Copied down within one text (by 0 to 9 units) or into another, every unit
// arrives, NULs as U+FFFD; lengths and NULs lie about the eight-unit steps.
TEST(FindNulTest, CopiesReplacingNuls) {
    struct Case {
        size_t length;
        std::vector<size_t> nuls;
    };
    const Case cases[] = {
        {0, {}},  {1, {0}},     {7, {6}},   {8, {}},           {8, {0, 7}},
        {9, {8}}, {16, {7, 8}}, {17, {16}}, {40, {3, 20, 39}}, {50, {}},
    };
    for (const Case& c : cases) {
        std::u16string text;
        for (size_t i = 0; i < c.length; ++i)
            text.push_back(char16_t(u'\u0100' + i));
        for (size_t nul : c.nuls)
            text[nul] = u'\0';
        std::u16string expected = text;
        for (size_t nul : c.nuls)
            expected[nul] = u'\uFFFD';
        for (size_t down : {0, 1, 7, 8, 9}) {
            SCOPED_TRACE(testing::Message() << "length " << c.length << ", down " << down);
            std::u16string within = std::u16string(down, u'x') + text;
            char16_t* end = CopyReplacingNuls(within.data() + down, c.length, within.data());
            EXPECT_EQ(end, within.data() + c.length);
            EXPECT_EQ(within.substr(0, c.length), expected);
        }
        std::u16string apart(c.length, u'x');
        CopyReplacingNuls(text.data(), c.length, apart.data());
        EXPECT_EQ(apart, expected);
    }
}

} // namespace
