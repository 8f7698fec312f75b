#include "framework/fontprefs.h"

#include "framework/codepages.h"
#include "framework/commonpreffiles.h"
#include "framework/fontchoice.h"
#include "framework/textconversions.h"

#include <cstring>
#include <vector>

LOGFONTA GetFontPref(const std::string& language, bool useStored) {
    if (useStored) {
        VrPrefsFile_FontPrefs prefs;
        std::vector<BYTE> data;
        if (prefs.GetBinary(language, data) && data.size() == sizeof(LOGFONTA)) {
            LOGFONTA font;
            std::memcpy(&font, data.data(), sizeof font);
            font.lfFaceName[LF_FACESIZE - 1] = '\0'; // a stored face name always ends
            return font;
        }
    }
    return DefaultFontForCharset(CharsetForLanguage(language));
}

LOGFONTA GetFontPrefW(const std::u16string& language, bool useStored) {
    return GetFontPref(WideToMultiByte(language), useStored);
}
