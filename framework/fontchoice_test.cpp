/*
 * Tests the font choice on invented lists, where each property of a font is set by hand, and on
 * the installed fonts after UseSuiteFonts. The parameterized cases turn short descriptions into
 * EnumeratedFont values, run the search and compare face and character set. Plain tables check
 * face preferences and point sizes. The last test brings these together in DefaultFontForCharset,
 * where the face depends on the list and the height does not.
 */
#include "framework/fontchoice.h"

#include "framework/fonttesting.h"
#include "platform/win/muldiv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The defaults describe an upright Japanese TrueType font with 2 signature points, so a case names
// only what it varies.
struct InstalledFont {
    const char* face;
    BYTE charset = SHIFTJIS_CHARSET;
    DWORD signature = FS_JISJAPAN;
    LONG weight = FW_NORMAL;
    bool trueType = true;
    bool variablePitch = true;
    bool italic = false;
};

EnumeratedFont makeFont(const InstalledFont& installed) {
    EnumeratedFont font{};
    // The record starts zeroed, so copying at most LF_FACESIZE - 1 bytes leaves the name
    // terminated.
    std::strncpy(font.logFont.lfFaceName, installed.face, LF_FACESIZE - 1);
    font.logFont.lfCharSet = installed.charset;
    font.logFont.lfWeight = installed.weight;
    font.logFont.lfItalic = installed.italic;
    font.textMetric.ntmTm.tmCharSet = installed.charset;
    // In the Windows metrics this bit is set when the pitch varies, the reverse of what its name
    // says.
    font.textMetric.ntmTm.tmPitchAndFamily = installed.variablePitch ? TMPF_FIXED_PITCH : 0;
    font.textMetric.ntmFontSig.fsCsb[0] = installed.signature;
    font.fontType = installed.trueType ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    return font;
}

struct ChoiceCase {
    const char* name;
    BYTE charset;
    std::vector<InstalledFont> fonts;
    std::string expectedFace;
    BYTE expectedCharset;
};

const DWORD kEastAsian = FS_JISJAPAN | FS_CHINESESIMP | FS_WANSUNG | FS_CHINESETRAD;

// The order of the fonts within a case matters, because a later font of equal score replaces an
// earlier one only if tie, weight and name all allow it. Alpha and Beta stand in no preference
// row, so only signature and tie-break tell them apart.
const ChoiceCase kChoices[] = {
    {"face_preference",
     SHIFTJIS_CHARSET,
     {{"MS Gothic"}, {"MS UI Gothic"}, {"Arial"}},
     "MS UI Gothic",
     SHIFTJIS_CHARSET},
    {"east_asian_signature",
     GB2312_CHARSET,
     {{"Narrow", GB2312_CHARSET, FS_CHINESESIMP}, {"Wide", GB2312_CHARSET, kEastAsian}},
     "Wide",
     GB2312_CHARSET},
    {"signature_counts_only_for_truetype",
     SHIFTJIS_CHARSET,
     {{.face = "Alpha", .trueType = false}, {"Beta"}},
     "Beta",
     SHIFTJIS_CHARSET},
    {"vertical_faces_lose",
     SHIFTJIS_CHARSET,
     {{"@MS UI Gothic"}, {"IPAGothic"}},
     "IPAGothic",
     SHIFTJIS_CHARSET},
    {"equal_weights_first_stays",
     SHIFTJIS_CHARSET,
     {{"Beta"}, {"Alpha"}},
     "Beta",
     SHIFTJIS_CHARSET},
    {"nearer_normal_weight_and_smaller_name_replace",
     SHIFTJIS_CHARSET,
     {{.face = "Beta", .weight = FW_BOLD}, {"Alpha"}},
     "Alpha",
     SHIFTJIS_CHARSET},
    {"greater_name_does_not_replace",
     SHIFTJIS_CHARSET,
     {{.face = "Alpha", .weight = FW_BOLD}, {"Beta"}},
     "Alpha",
     SHIFTJIS_CHARSET},
    {"smaller_tie_does_not_replace",
     SHIFTJIS_CHARSET,
     {{.face = "Beta", .weight = FW_BOLD}, {.face = "Alpha", .italic = true}},
     "Beta",
     SHIFTJIS_CHARSET},
    {"fixed_pitch_ties_lower",
     SHIFTJIS_CHARSET,
     {{.face = "Beta", .weight = FW_BOLD, .variablePitch = false}, {"Alpha"}},
     "Alpha",
     SHIFTJIS_CHARSET},
    {"no_font_in_the_charset_searches_all",
     THAI_CHARSET,
     {{"Arial", ANSI_CHARSET, FS_LATIN1}, {"MS UI Gothic"}},
     "MS UI Gothic",
     SHIFTJIS_CHARSET},
    {"no_fonts", SHIFTJIS_CHARSET, {}, "", 0},
};

class FontChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(FontChoice, BestFontOfAGivenList) {
    const ChoiceCase& c = GetParam();
    std::vector<EnumeratedFont> fonts;
    for (const InstalledFont& installed : c.fonts)
        fonts.push_back(makeFont(installed));
    const LOGFONTA best = FindBestFontForCharset(c.charset, fonts);
    EXPECT_EQ(std::string(best.lfFaceName), c.expectedFace);
    // With an empty list both searches fail and the zero record comes back, hence the empty face
    // and character set 0 in the last case.
    EXPECT_EQ(best.lfCharSet, c.expectedCharset);
}

// The case name becomes part of the test's name, so it has to be unique and free of spaces and
// hyphens.
INSTANTIATE_TEST_SUITE_P(Lists, FontChoice, testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

class InstalledFontChoice : public testing::Test {
protected:
    // Runs once, before the suite's first test, because the overloads without a list read
    // InstalledFonts().
    static void SetUpTestSuite() { UseSuiteFonts(); }
};

} // namespace

// Besides exact matches, the rows check the fallback: the Russian set and DEFAULT_CHARSET use
// ANSI_CHARSET's preferences, while Shift-JIS has a row of its own without Arial and gives 0.
TEST(FacePreference, ExactNamesPerCharset) {
    const struct {
        const char* face;
        BYTE charset;
        int32_t score;
    } cases[] = {
        {"MS UI Gothic", SHIFTJIS_CHARSET, 6},
        {"MS PGothic", SHIFTJIS_CHARSET, 5},
        {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", SHIFTJIS_CHARSET, 2},
        {"ms ui gothic", SHIFTJIS_CHARSET, 0},
        {"@MS UI Gothic", SHIFTJIS_CHARSET, -5},
        {"@MS UI Gothic", GB2312_CHARSET, 0},
        {"PMingLiU", CHINESEBIG5_CHARSET, 3},
        {"Tahoma", GB2312_CHARSET, 1},
        {"SimHei", GB2312_CHARSET, 3},
        {"PGulimChe", HANGUL_CHARSET, 3},
        {"MS UI Gothic", ANSI_CHARSET, 3},
        {"Lucida Sans Unicode", RUSSIAN_CHARSET, 2},
        {"Arial", DEFAULT_CHARSET, 1},
        {"Arial", SHIFTJIS_CHARSET, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FacePreference(c.face, c.charset), c.score) << c.face << " " << int(c.charset);
}

// At 96 pixels per inch a pixel is 0.75 points, so the heights fall on both sides of the limits.
// Eight pixels are 6 points and give the fixed 8, nine round up to 7 and gain 2, fifteen round
// down to 11 and still gain 2, and sixteen exceed 11 and give 14.
TEST(DefaultFontPointSize, FollowsTheStockFont) {
    const struct {
        LONG stockHeight;
        int points;
    } cases[] = {
        {-12, 11}, // 9 points
        {-8, 8},   // 6 points
        {-9, 9},   // 6.75 points round to 7
        {-16, 14}, // 12 points
        {-15, 13}, // 11.25 points
        {16, 14},  // a cell height of 16 pixels is 12 points
    };
    for (const auto& c : cases) {
        LOGFONTA stock{};
        stock.lfHeight = c.stockHeight;
        EXPECT_EQ(DefaultFontPointSize(stock, 96), c.points) << c.stockHeight;
    }
}

TEST_F(InstalledFontChoice, ChoosesAmongTheMachinesFonts) {
    // WenQuanYi covers all four East Asian code pages, IPA Gothic only Japanese,
    // but Japanese text wants the Japanese face.
    EXPECT_STREQ(FindBestFontForCharset(SHIFTJIS_CHARSET).lfFaceName, "IPAPGothic");
    EXPECT_STREQ(FindBestFontForCharset(GB2312_CHARSET).lfFaceName, "WenQuanYi Micro Hei");
    EXPECT_STREQ(FindBestFontForCharset(ARABIC_CHARSET).lfFaceName, "DejaVu Sans");
    // This face has no preference in the row that Thai uses, so its 4 + 1 signature points alone
    // carry the choice.
    EXPECT_STREQ(FindBestFontForCharset(THAI_CHARSET).lfFaceName, "WenQuanYi Micro Hei");
}

TEST_F(InstalledFontChoice, DefaultFontHasTheBestFaceInTheDefaultSize) {
    const int pixelsPerInch = GetScreenDeviceCaps(LOGPIXELSY);
    const LOGFONTA font = DefaultFontForCharset(SHIFTJIS_CHARSET);
    EXPECT_STREQ(font.lfFaceName, "IPAPGothic");
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(font.lfHeight, MulDiv(-11, pixelsPerInch, 72)); // 9-point desktop font
    // The weight is not taken over from the chosen font, so it stays 0, which leaves it to the
    // system.
    EXPECT_EQ(font.lfWeight, 0);

    // A list with a single unlisted face shows that the list decides the face alone: the height
    // comes from the desktop font and must match the one above.
    const std::vector<EnumeratedFont> given{makeFont({"Given Face"})};
    const LOGFONTA fromList = DefaultFontForCharset(SHIFTJIS_CHARSET, given);
    EXPECT_STREQ(fromList.lfFaceName, "Given Face");
    EXPECT_EQ(fromList.lfHeight, font.lfHeight);
}
