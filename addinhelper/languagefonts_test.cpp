/*
 * Checks the code page table and the height conversion against fixed cases, edge values included.
 */
#include "addinhelper/languagefonts.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(LanguageFonts, CodePagesOfTheEnginesLanguageNames) {
    // Lower-case "japanese" and the empty name must give 0: the match is exact.
    const std::vector<std::pair<std::u16string, UINT>> cases{
        {u"Japanese", 932}, {u"Korean", 949},   {u"Chinese", 936},
        {u"English", 1252}, {u"Spanish", 1252}, {u"Russian", 1251},
        {u"japanese", 0},   {u"Klingon", 0},    {u"", 0}};
    for (const auto& [language, page] : cases)
        EXPECT_EQ(LanguageCodePage(language), page)
            << std::string(language.begin(), language.end());
}

TEST(LanguageFonts, StoredHeightsInPoints) {
    struct Case {
        LONG height;
        int pixelsPerInch;
        int points;
    };
    // A height of 0 or a resolution of 0 gives 10. The last row proves that the extreme height is
    // clamped: 2147483647 * 72 / 96 is 1610612735.25, rounded to 1610612735.
    const std::vector<Case> cases{
        {-16, 96, 12},
        {-12, 96, 9},
        {16, 96, 12},
        {-20, 120, 12},
        {0, 96, 10},
        {-16, 0, 10},
        {INT32_MIN, 96, 1610612735},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontHeightToPoints(c.height, c.pixelsPerInch), c.points)
            << c.height << " at " << c.pixelsPerInch;
}

} // namespace
