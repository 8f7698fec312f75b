/*
 * Finds the font of a language, preferring a sound stored record to the default font of the
 * language's character set, and strips fonts down to face, height and style.
 */
#include "framework/fontprefs.h"

#include "framework/codepages.h"
#include "framework/commonpreffiles.h"
#include "framework/fontchoice.h"
#include "framework/fontrecord.h"
#include "framework/textconversions.h"

#include <vector>

LOGFONTA GetFontPref(const std::string& language, bool useStored) {
    if (useStored) {
        // Constructed only on this path because opening the key may throw; callers that pass false
        // never touch it.
        VrPrefsFile_FontPrefs prefs;
        std::vector<BYTE> data;
        if (prefs.GetBinary(language, data)) {
            if (std::optional<LOGFONTA> font = FontFromRecord(data.data(), data.size()))
                return *font;
        }
    }
    return DefaultFontForCharset(CharsetForLanguage(language));
}

LOGFONTA GetFontPrefW(const std::u16string& language, bool useStored) {
    return GetFontPref(WideToMultiByte(language), useStored);
}

LOGFONTA FaceHeightAndStyleOnly(LOGFONTA font) {
    font.lfWidth = 0;
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = 0;
    font.lfClipPrecision = 0;
    font.lfQuality = 0;
    font.lfPitchAndFamily = 0;
    return font;
}
