#include "editor/document/separatedcopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Pieces of the given lengths, NULs put at `nuls` (offsets in the text
// without separators), copied with a separator between each two pieces and
// `before` units of the slice's own offset: every unit lands where inserting
// the separators one by one would put it, NULs as U+FFFD, and nothing is
// written after the copy.
TEST(SeparatedCopyTest, PutsSeparatorsBetweenPiecesAndReplacesNuls) {
    struct Case {
        std::vector<size_t> pieces;
        std::vector<size_t> nuls;
    };
    std::vector<size_t> many;
    for (size_t i = 0; i < 120; ++i)
        many.push_back(i % 37);
    const Case cases[] = {
        {{0}, {}},
        {{5}, {}},
        {{0, 0}, {}},
        {{0, 0, 0, 3}, {}},
        {{3, 0}, {}},
        {{1, 1, 1}, {}},
        // About the sixteen-unit step: the piece, and the text after it.
        {{15, 16}, {}},
        {{16, 15}, {}},
        {{16, 16}, {}},
        {{17, 16}, {}},
        {{17, 15}, {}},
        {{31, 1}, {}},
        {{32, 17, 0}, {}},
        {{50, 40, 50, 40, 2}, {}},
        {many, {}},
        // NULs in a wide step, in what a step reads past its piece, in the
        // last piece, and in a piece copied exactly.
        {{50, 40, 50}, {3}},
        {{50, 40, 50}, {52}},
        {{20, 40, 50}, {20}},
        {{50, 40, 50}, {139}},
        {{3, 3}, {0, 5}},
        {many, {0, 700, 1000, many.size() * 18 - 1}},
    };
    for (const Case& c : cases) {
        size_t count = 0;
        for (size_t piece : c.pieces)
            count += piece;
        auto text = std::make_unique<char16_t[]>(count);
        for (size_t i = 0; i < count; ++i)
            text[i] = char16_t(u'\u3000' + i % 500);
        std::vector<size_t> nuls;
        for (size_t nul : c.nuls) {
            if (nul < count) {
                text[nul] = u'\0';
                nuls.push_back(nul);
            }
        }
        for (size_t before : {0, 9}) {
            SCOPED_TRACE(testing::Message()
                         << c.pieces.size() << " pieces of " << count << " units, " << nuls.size()
                         << " NULs, offset " << before);
            std::u16string expected;
            std::vector<uint32_t> separators;
            size_t taken = 0;
            for (size_t k = 0; k < c.pieces.size(); ++k) {
                if (k > 0) {
                    separators.push_back(uint32_t(before + expected.size()));
                    expected.push_back(u'\0');
                }
                for (size_t i = 0; i < c.pieces[k]; ++i, ++taken)
                    expected.push_back(text[taken] != u'\0' ? text[taken] : u'\uFFFD');
            }
            constexpr size_t kGuard = 32;
            std::u16string out(expected.size() + kGuard, u'#');
            char16_t* end =
                CopyPuttingSeparators(text.get(), count, separators, before, out.data());
            EXPECT_EQ(end, out.data() + expected.size());
            EXPECT_EQ(out.substr(0, expected.size()), expected);
            EXPECT_EQ(out.substr(expected.size()), std::u16string(kGuard, u'#'));
        }
    }
}

} // namespace
