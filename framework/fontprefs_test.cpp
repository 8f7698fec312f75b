/*
 * Checks which font a language gets when its stored value is sound, damaged, missing or out of
 * reach. Raw bytes are planted under the shared key, and the result is compared with the planted
 * font or with the computed default. The suite's own fonts are set up first, since the default
 * depends on what is installed.
 */
#include "framework/fontprefs.h"

#include "framework/codepages.h"
#include "framework/commonpreffiles.h"
#include "framework/fontchoice.h"
#include "framework/fonttesting.h"
#include "framework/prefstesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kFontsKey[] = "Software\\Varnel\\Quorin\\CommonPreferences\\Fonts";

class FontPrefs : public PrefsTest {
protected:
    static void SetUpTestSuite() { UseSuiteFonts(); }

    // The bold weight sets this font apart from a default one, whose weight is 0, so a test cannot
    // mistake one for the other.
    static LOGFONTA storedFont(const char* face) {
        LOGFONTA font{};
        font.lfHeight = -21;
        font.lfWeight = FW_BOLD;
        font.lfCharSet = SHIFTJIS_CHARSET;
        std::strncpy(font.lfFaceName, face, LF_FACESIZE);
        return font;
    }
    static std::vector<BYTE> bytesOf(const LOGFONTA& font) {
        const auto* p = reinterpret_cast<const BYTE*>(&font);
        return {p, p + sizeof font};
    }
};

// Comparing bytes works because LOGFONTA has no padding: five LONGs, eight single bytes and 32
// characters make 20 + 8 + 32 = 60. Bytes after the end of the face name count too.
bool sameFont(const LOGFONTA& a, const LOGFONTA& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST_F(FontPrefs, SoundStoredValuesOfExactly60BytesWin) {
    const LOGFONTA stored = storedFont("IPAGothic");
    const std::vector<BYTE> bytes = bytesOf(stored);
    const LOGFONTA fallback = DefaultFontForCharset(SHIFTJIS_CHARSET);
    // Spoils one field of an otherwise sound font, so a refusal can come from that field alone.
    const auto damaged = [&](void (*damage)(LOGFONTA&)) {
        LOGFONTA font = stored;
        damage(font);
        return bytesOf(font);
    };
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
        bool stored;
    };
    // Several values lie one step past a limit: 2049 against 2048, 1001 against 1000, 3601 against
    // 3600. The size cases miss the 60 bytes by one either way.
    const Case cases[] = {
        {"exact", REG_BINARY, bytes, true},
        {"short", REG_BINARY, {bytes.begin(), bytes.end() - 1}, false},
        {"long", REG_BINARY,
         [&] {
             auto longer = bytes;
             longer.push_back(0);
             return longer;
         }(),
         false},
        {"not binary", REG_SZ, bytes, false},
        {"the lowest height", REG_BINARY, damaged([](LOGFONTA& f) { f.lfHeight = INT_MIN; }),
         false},
        {"a height no screen shows", REG_BINARY, damaged([](LOGFONTA& f) { f.lfHeight = 2049; }),
         false},
        {"the widest width", REG_BINARY, damaged([](LOGFONTA& f) { f.lfWidth = INT_MAX; }), false},
        {"a weight past the heaviest", REG_BINARY, damaged([](LOGFONTA& f) { f.lfWeight = 1001; }),
         false},
        {"a negative weight", REG_BINARY, damaged([](LOGFONTA& f) { f.lfWeight = -1; }), false},
        {"more than a turn", REG_BINARY, damaged([](LOGFONTA& f) { f.lfEscapement = 3601; }),
         false},
    };
    for (const Case& c : cases) {
        plant(kFontsKey, "Japanese", c.type, c.data);
        EXPECT_TRUE(sameFont(GetFontPref("Japanese", true), c.stored ? stored : fallback))
            << c.name;
        EXPECT_TRUE(sameFont(GetFontPrefW(u"Japanese", true), c.stored ? stored : fallback))
            << c.name;
        // With useStored false even the sound record must be ignored.
        EXPECT_TRUE(sameFont(GetFontPref("Japanese", false), fallback)) << c.name;
    }
}

TEST_F(FontPrefs, WithoutAStoredFontTheLanguagesDefault) {
    EXPECT_TRUE(sameFont(GetFontPref("Chinese", true), DefaultFontForCharset(GB2312_CHARSET)));
    // Names are case-sensitive: "japanese" is no language of its own.
    EXPECT_EQ(GetFontPref("japanese", true).lfCharSet,
              DefaultFontForCharset(ANSI_CHARSET).lfCharSet);
}

// All 32 name bytes are 'A' and the rest of the record is sound, so it is accepted; the last byte
// becomes the terminator and 31 letters remain.
TEST_F(FontPrefs, StoredFaceNameAlwaysEnds) {
    LOGFONTA unterminated = storedFont("");
    std::memset(unterminated.lfFaceName, 'A', LF_FACESIZE);
    plant(kFontsKey, "English", REG_BINARY, bytesOf(unterminated));
    EXPECT_EQ(std::string(GetFontPref("English", true).lfFaceName), std::string(31, 'A'));
}

TEST_F(FontPrefs, UnopenableFontsKeyThrowsOnlyWhenStoredFontsAreAsked) {
    // Removes the parent of the shared key, so opening the preferences fails for true, while false
    // never tries.
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software"), ERROR_SUCCESS);
    EXPECT_THROW(GetFontPref("Japanese", true), RegistryEntryNotFound);
    EXPECT_NO_THROW(GetFontPref("Japanese", false));
    HKEY software = nullptr;
    // Creates the deleted key again, so that it is not missing once the test is over.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &software, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(software);
}
