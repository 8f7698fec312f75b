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

} // namespace
