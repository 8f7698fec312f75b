/*
 * Checks name folding, with its cases that must stay unchanged, and the splitting of key paths.
 */
#include "platform/registry/keyname.h"

#include <gtest/gtest.h>

TEST(FoldName, UpperCasesEachUnitAsTheRegistryCompares) {
    struct Case {
        const char* label;
        std::u16string name;
        std::u16string folded;
    };
    // The upper case of U+00DF is two letters, which one unit cannot hold, so it stays. After the
    // lone surrogate the "a" must still fold.
    const Case cases[] = {
        {"ascii", u"Software\\Varnel", u"SOFTWARE\\VARNEL"},
        {"latin", u"\u00e4\u00f6\u00fc", u"\u00c4\u00d6\u00dc"},
        {"greek", u"\u03b1\u03b2", u"\u0391\u0392"},
        {"no single upper case", u"\u00df", u"\u00df"},
        {"kana stays", u"\u30c6\u30b9\u30c8", u"\u30c6\u30b9\u30c8"},
        {"lone surrogate stays", std::u16string(1, char16_t(0xD800)) + u"a",
         std::u16string(1, char16_t(0xD800)) + u"A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldName(c.name), c.folded) << c.label;
}

TEST(SplitKeyPath, SkipsEmptyComponents) {
    using Parts = std::vector<std::u16string>;
    EXPECT_EQ(SplitKeyPath(u"Software\\Varnel\\Quorin"),
              (Parts{u"Software", u"Varnel", u"Quorin"}));
    EXPECT_EQ(SplitKeyPath(u""), Parts{});
    // Has a leading, a doubled and a trailing backslash in one path.
    EXPECT_EQ(SplitKeyPath(u"\\a\\\\b\\"), (Parts{u"a", u"b"}));
}
