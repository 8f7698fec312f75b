/*
 * Checks the conversion between points and heights, the storing of a language's font and the
 * merging of language lists. The storing test goes through the font preferences, where each step
 * starts from what the one before left, so the order of its steps matters. The other two tests
 * read and write no preferences.
 */
#include "settings/languagefont.h"

#include "framework/commonpreffiles.h"
#include "framework/fontprefs.h"
#include "settings/fontpagelanguages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A language without a value gives an empty vector, which the tests take to mean not stored.
std::vector<BYTE> storedBytes(const std::string& language) {
    VrPrefsFile_FontPrefs prefs;
    std::vector<BYTE> data;
    prefs.GetBinary(language, data);
    return data;
}

} // namespace

TEST(LanguageFont, PointsBecomeCharacterHeightsAtTheScreensResolution) {
    struct Case {
        int points;
        int pixelsPerInch;
        LONG height;
    };
    // Heights are rounded to the nearest pixel and still have to convert back: 8 points at 96 are
    // 10.67, so -11, and 11 pixels are 8.25 points, so 8.
    const Case cases[] = {{10, 96, -13}, {10, 120, -17}, {8, 96, -11},
                          {72, 96, -96}, {9, 120, -15},  {36, 120, -60}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.points) + " points at " +
                     std::to_string(test.pixelsPerInch));
        EXPECT_EQ(FontHeightForPoints(test.points, test.pixelsPerInch), test.height);
        LOGFONTA font{};
        font.lfHeight = test.height;
        EXPECT_EQ(PointsOfFont(font, test.pixelsPerInch), test.points);
    }
}

TEST(LanguageFont, TheDefaultFontIsNotStoredAndDeletesAStoredOne) {
    const LOGFONTA defaultFont = GetFontPref("Japanese", false);
    LOGFONTA larger = defaultFont;
    larger.lfHeight = FontHeightForPoints(20, 96);
    StoreLanguageFont("Japanese", larger);
    ASSERT_EQ(storedBytes("Japanese").size(), sizeof(LOGFONTA));
    EXPECT_EQ(std::memcmp(storedBytes("Japanese").data(), &larger, sizeof larger), 0);

    // What the comparison leaves out (the character set, the precisions)
    // does not make a font other than the default.
    LOGFONTA likeDefault = defaultFont;
    likeDefault.lfCharSet = DEFAULT_CHARSET;
    likeDefault.lfOutPrecision = 3;
    StoreLanguageFont("Japanese", likeDefault);
    EXPECT_TRUE(storedBytes("Japanese").empty());

    // Weight does count, so the bold font is stored; storing the default then has to remove a
    // value that is really there.
    LOGFONTA bold = defaultFont;
    bold.lfWeight = FW_BOLD;
    StoreLanguageFont("Japanese", bold);
    EXPECT_EQ(storedBytes("Japanese").size(), sizeof(LOGFONTA));
    StoreLanguageFont("Japanese", defaultFont);
    EXPECT_TRUE(storedBytes("Japanese").empty());
}

// The search runs over the growing result, so Korean given twice in the second list is added once.
// Names match only as a whole and in the same case.
TEST(FontPageLanguages, TheSecondListAddsWhatTheFirstLacksByExactName) {
    struct Case {
        const char* name;
        std::vector<std::u16string> first;
        std::vector<std::u16string> second;
        std::vector<std::u16string> merged;
    };
    const Case cases[] = {
        {"both lists",
         {u"English", u"Japanese"},
         {u"Japanese", u"Arabic"},
         {u"English", u"Japanese", u"Arabic"}},
        {"a name that begins like a listed one",
         {u"Chinese (Traditional)"},
         {u"Chinese", u"Chinese (Traditional)"},
         {u"Chinese (Traditional)", u"Chinese"}},
        {"letter case counts", {u"english"}, {u"English"}, {u"english", u"English"}},
        {"twice in the second", {}, {u"Korean", u"Korean"}, {u"Korean"}},
        {"empty lists", {}, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(MergeLanguageLists(test.first, test.second), test.merged);
    }
}
