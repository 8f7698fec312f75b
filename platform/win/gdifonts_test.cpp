/*
 * Checks font enumeration, charset and face filters, stock fonts and text heights against fonts
 * really installed, so the expected names hold only where the IPA, WenQuanYi, DejaVu and URW
 * families are present. The fixture starts one GUI application for the whole suite, and the tests
 * then share nothing but that.
 */
#include "platform/win/gdifonts.h"

#include "platform/testing/guiapplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class GdiFonts : public testing::Test {
protected:
    // With a family that two foundries make (URW's fonts in OpenType and Type 1).
    static void SetUpTestSuite() {
        std::vector<std::string> folders = SuiteFontFolders();
        folders.insert(folders.end(), {"/usr/share/fonts/opentype/urw-base35",
                                       "/usr/share/fonts/type1/urw-base35"});
        StartTestGuiApplication(folders);
    }

    // The result points into `fonts`, so the vector must outlive it; null when no entry has both
    // this exact face name and this charset.
    static const EnumeratedFont* find(const std::vector<EnumeratedFont>& fonts, const char* face,
                                      BYTE charset) {
        auto it = std::find_if(fonts.begin(), fonts.end(), [&](const EnumeratedFont& f) {
            return std::strcmp(f.logFont.lfFaceName, face) == 0 && f.logFont.lfCharSet == charset;
        });
        return it == fonts.end() ? nullptr : &*it;
    }
};

LOGFONTA filterFor(BYTE charset, const char* face = "") {
    LOGFONTA filter{};
    filter.lfCharSet = charset;
    // The filter starts zeroed and the last byte is never written, so a name cut at LF_FACESIZE -
    // 1 characters is still terminated.
    std::strncpy(filter.lfFaceName, face, LF_FACESIZE - 1);
    return filter;
}

} // namespace

TEST_F(GdiFonts, InstalledFamiliesOncePerCharacterSet) {
    const auto fonts = InstalledFonts();
    const EnumeratedFont* ipa = find(fonts, "IPAGothic", SHIFTJIS_CHARSET);
    // Asserted rather than expected, since the lines below dereference the pointer.
    ASSERT_TRUE(ipa);
    EXPECT_EQ(ipa->fontType, TRUETYPE_FONTTYPE);
    EXPECT_EQ(ipa->logFont.lfWeight, FW_NORMAL);
    EXPECT_TRUE(ipa->textMetric.ntmFontSig.fsCsb[0] & FS_JISJAPAN);
    EXPECT_FALSE(ipa->textMetric.ntmFontSig.fsCsb[0] & FS_CHINESESIMP);
    // Despite its name, the Win32 bit is set for variable pitch and clear for fixed pitch, hence
    // the opposite check for DejaVu Sans Mono below.
    EXPECT_TRUE(ipa->textMetric.ntmTm.tmPitchAndFamily & TMPF_FIXED_PITCH); // variable pitch
    EXPECT_FALSE(find(fonts, "IPAGothic", GB2312_CHARSET));

    // One family covering several charsets has an entry for each. The cast prints a failing
    // charset as a number, not as a character.
    for (BYTE charset : {SHIFTJIS_CHARSET, GB2312_CHARSET, CHINESEBIG5_CHARSET, HANGUL_CHARSET})
        EXPECT_TRUE(find(fonts, "WenQuanYi Micro Hei", charset)) << int(charset);
    const EnumeratedFont* mono = find(fonts, "DejaVu Sans Mono", ANSI_CHARSET);
    ASSERT_TRUE(mono);
    EXPECT_FALSE(mono->textMetric.ntmTm.tmPitchAndFamily & TMPF_FIXED_PITCH);

    // fontconfig's generic names are not fonts.
    EXPECT_FALSE(find(fonts, "Sans Serif", ANSI_CHARSET));

    // A family from two foundries is one face, named without them.
    EXPECT_EQ(std::count_if(fonts.begin(), fonts.end(),
                            [](const EnumeratedFont& font) {
                                return std::strcmp(font.logFont.lfFaceName, "C059") == 0 &&
                                       font.logFont.lfCharSet == ANSI_CHARSET;
                            }),
              1);
    EXPECT_TRUE(std::none_of(fonts.begin(), fonts.end(), [](const EnumeratedFont& font) {
        return std::strchr(font.logFont.lfFaceName, '[') != nullptr;
    }));
}

TEST_F(GdiFonts, EnumerationFiltersByCharsetAndFaceAndStops) {
    std::vector<std::string> faces;
    // Returning 1 asks for the next font. The faces pile up in call order, so the list must be
    // cleared between enumerations.
    auto collect = [&](const LOGFONTA& lf, const NEWTEXTMETRICEXA& tm, DWORD) {
        EXPECT_EQ(lf.lfCharSet, tm.ntmTm.tmCharSet);
        faces.push_back(lf.lfFaceName);
        return 1;
    };
    EnumFontFamiliesExA(filterFor(SHIFTJIS_CHARSET), collect);
    EXPECT_EQ(faces, (std::vector<std::string>{"IPAGothic", "IPAPGothic", "WenQuanYi Micro Hei",
                                               "WenQuanYi Micro Hei Mono"}));

    faces.clear();
    EnumFontFamiliesExA(filterFor(DEFAULT_CHARSET, "ipagothic"), collect);
    // DEFAULT_CHARSET lets every charset through, so the one face comes three times, once per
    // charset. The lower-case filter still finds it, and IPAPGothic stays out because the whole
    // name must match.
    EXPECT_EQ(faces, (std::vector<std::string>{"IPAGothic", "IPAGothic", "IPAGothic"}));

    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesExA(filterFor(DEFAULT_CHARSET),
                                  [&](const LOGFONTA&, const NEWTEXTMETRICEXA&, DWORD) {
                                      // The second call returns 0, which must end the enumeration
                                      // and become its result.
                                      return ++calls == 2 ? 0 : 1;
                                  }),
              0);
    EXPECT_EQ(calls, 2);
    // The callback always returns 1, so this shows that nothing stopped the enumeration, not
    // whether a Thai face was found.
    EXPECT_EQ(EnumFontFamiliesExA(filterFor(THAI_CHARSET), collect), 1);
}

TEST_F(GdiFonts, StockFontResolutionAndMetrics) {
    EXPECT_GT(GetScreenDeviceCaps(LOGPIXELSY), 0);
    EXPECT_EQ(GetScreenDeviceCaps(0), 0);

    LOGFONTA stock{};
    ASSERT_TRUE(GetStockFontA(ANSI_VAR_FONT, stock));
    EXPECT_LT(stock.lfHeight, 0);
    EXPECT_NE(stock.lfFaceName[0], '\0');
    EXPECT_FALSE(GetStockFontA(0, stock));

    LOGFONTA font = filterFor(ANSI_CHARSET, "DejaVu Sans");
    font.lfHeight = 20;
    // A positive lfHeight asks for the cell height, which is what the metric reports, so 20 comes
    // back exactly. A negative one asks for the character height without internal leading, so -20
    // may give a cell taller than 20.
    EXPECT_EQ(GetFontTextMetricHeight(font), 20);
    font.lfHeight = -20;
    EXPECT_GE(GetFontTextMetricHeight(font), 20);
}
