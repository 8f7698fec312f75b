/*
 * Converts between points and font heights, and stores a language's font or, when it equals the
 * default, removes its value.
 */
#include "settings/languagefont.h"

#include "framework/commonpreffiles.h"
#include "framework/fontprefs.h"
#include "platform/win/gdifonts.h"
#include "platform/win/muldiv.h"

#include <cstring>

int ScreenPixelsPerInch() {
    static const int pixelsPerInch = GetScreenDeviceCaps(LOGPIXELSY);
    return pixelsPerInch;
}

LONG FontHeightForPoints(int points, int pixelsPerInch) {
    // MulDiv() rounds to the nearest whole number: 10 points at 96 pixels per inch are -13.33, so
    // -13; back again, 9.75 gives 10.
    return MulDiv(-points, pixelsPerInch, 72);
}

int PointsOfFont(const LOGFONTA& font, int pixelsPerInch) {
    const LONG height = font.lfHeight < 0 ? -font.lfHeight : GetFontTextMetricHeight(font);
    return MulDiv(height, 72, pixelsPerInch);
}

// The character set and the precisions are left out, so a font that differs only there counts as
// the default and is not stored.
bool IsSameAsDefaultFont(const LOGFONTA& font, const LOGFONTA& defaultFont) {
    return font.lfHeight == defaultFont.lfHeight && font.lfWidth == defaultFont.lfWidth &&
           font.lfWeight == defaultFont.lfWeight && font.lfItalic == defaultFont.lfItalic &&
           font.lfUnderline == defaultFont.lfUnderline &&
           font.lfStrikeOut == defaultFont.lfStrikeOut &&
           font.lfPitchAndFamily == defaultFont.lfPitchAndFamily &&
           std::strncmp(font.lfFaceName, defaultFont.lfFaceName, LF_FACESIZE) == 0;
}

void StoreLanguageFont(const std::string& language, const LOGFONTA& font) {
    VrPrefsFile_FontPrefs prefs;
    if (IsSameAsDefaultFont(font, GetFontPref(language, false)))
        prefs.DeleteValue(language);
    else
        prefs.SetBinary(language, sizeof font, &font);
}
