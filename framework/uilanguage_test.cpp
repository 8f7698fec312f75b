/*
 * Checks the UI language value, the rules that settle it from the stored preferences, and helpers
 * whose text depends on it, along with the helpers that fit windows to the work area. The tests
 * change state shared by the whole process: the language, the LANG variable and the preference
 * values. Tests that compare localized text therefore set the language through UILanguageScope
 * first, and those that change LANG put its old text back at the end.
 */
#include "framework/uilanguage.h"

#include "framework/apptesting.h"
#include "framework/commonpreffiles.h"
#include "framework/displaynames.h"
#include "framework/languagemenulabel.h"
#include "framework/localizedtext.h"
#include "framework/uilanguagepreference.h"
#include "framework/workarea.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Names are read in any letter case. Spanish has no place in this pair of functions: its name
// reads as English and the value 2 has no name; the preference code handles it separately.
TEST(UILanguage, NamesAndValues) {
    EXPECT_EQ(UILanguageFromName("Japanese"), 1);
    EXPECT_EQ(UILanguageFromName("japanese"), 1);
    EXPECT_EQ(UILanguageFromName("English"), 0);
    EXPECT_EQ(UILanguageFromName("Spanish"), 0);
    EXPECT_EQ(UILanguageName(0), "English");
    EXPECT_EQ(UILanguageName(1), "Japanese");
    EXPECT_EQ(UILanguageName(2), "");
}

TEST(UILanguage, UserDefaultFollowsTheLocale) {
    // Copied before any setenv, which may overwrite or free what getenv pointed to.
    std::string saved = std::getenv("LANG") ? std::getenv("LANG") : "";
    // These two outrank LANG in the usual locale order, so they must go for LANG to decide.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(IsUserDefaultUIJapanese(), 1);
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(IsUserDefaultUIJapanese(), 0);
    setenv("LANG", saved.c_str(), 1);
}

// One step settles the language in every program: a library that loads
// (no rules), the web translator (Spanish too) and the programs with windows
// (Spanish in some; Japanese on the user's first start).
TEST(UILanguage, SettledFromTheSharedPreferencesByTheProgramsRules) {
    const std::string saved = std::getenv("LANG") ? std::getenv("LANG") : "";
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    constexpr UILanguageRules library{};
    constexpr UILanguageRules proxy{.spanish = true};
    constexpr UILanguageRules windows{.japaneseFirst = true};
    constexpr UILanguageRules spanishWindows{.spanish = true, .japaneseFirst = true};
    // An empty optional means the value is absent: in `followUser` and `named` before the call, in
    // `written` and `followWritten` after it. With `japaneseFirst`, no name and a switch of 1, the
    // code stores 0 and "Japanese" and gives 1, though the locale is English. With a switch of 0,
    // no name and no such rule, the current English stays and its name is stored.
    const struct {
        const char* name;
        UILanguageRules rules;
        const char* locale;
        std::optional<LONG> followUser;
        std::optional<std::string> named;
        LONG expected;
        std::optional<std::string> written;
        std::optional<LONG> followWritten;
    } cases[] = {
        {"nothing set: the user's locale", library, "ja_JP.UTF-8", {}, {}, 1, {}, {}},
        {"the locale asked for", library, "ja_JP.UTF-8", 1, "English", 1, "English", 1},
        {"the language named", library, "en_US.UTF-8", 0, "japanese", 1, "japanese", 0},
        {"another name is English", library, "ja_JP.UTF-8", 0, "Klingon", 0, "Klingon", 0},
        {"no name: English, written", library, "ja_JP.UTF-8", 0, {}, 0, "English", 0},
        {"Spanish only where spoken", library, "ja_JP.UTF-8", 0, "Spanish", 0, "Spanish", 0},
        {"Spanish named", proxy, "ja_JP.UTF-8", 0, "spanish", 2, "spanish", 0},
        {"Spanish locale", proxy, "es_ES.UTF-8", {}, "Japanese", 2, "Japanese", {}},
        {"another locale is English", proxy, "fr_FR.UTF-8", 1, {}, 0, {}, 1},
        {"first start: Japanese", windows, "en_US.UTF-8", {}, {}, 1, "Japanese", 0},
        {"first start whatever the switch", windows, "en_US.UTF-8", 1, {}, 1, "Japanese", 0},
        {"a named language stays", windows, "ja_JP.UTF-8", 0, "English", 0, "English", 0},
        {"the locale when asked", spanishWindows, "es_ES.UTF-8", 1, "Japanese", 2, "Japanese", 1},
    };
    for (const auto& c : cases) {
        setenv("LANG", c.locale, 1);
        VrCommonPrefsFile prefs;
        // Stored values outlive a round, so each case begins by clearing what the last one left.
        prefs.DeleteValue("UseOSUserDefaultUILanguage");
        prefs.DeleteValue("CurrentUILanguage");
        if (c.followUser)
            prefs.SetLong("UseOSUserDefaultUILanguage", *c.followUser);
        if (c.named)
            prefs.SetString("CurrentUILanguage", *c.named);
        // Starts from English: the case with the switch off and no name returns this value and
        // writes its name.
        UILanguageScope restore(kUILanguageEnglish);
        EXPECT_EQ(SettleUILanguage(c.rules), c.expected) << c.name;
        EXPECT_EQ(GetUILanguage(), c.expected) << c.name;
        std::string written;
        EXPECT_EQ(prefs.GetString("CurrentUILanguage", written) ? std::optional(written)
                                                                : std::nullopt,
                  c.written)
            << c.name;
        LONG follow = -1;
        EXPECT_EQ(prefs.GetLong("UseOSUserDefaultUILanguage", follow) ? std::optional(follow)
                                                                      : std::nullopt,
                  c.followWritten)
            << c.name;
    }
    setenv("LANG", saved.c_str(), 1);
}

// Records what it is told, and leaves the list the first time it is told
// of a change.
class Observer : public UILanguageObserver {
public:
    // Registers itself, so observers are told in the order they are built, which is the order the
    // log is compared in.
    Observer(std::string name, std::vector<std::string>& log, bool leave = false)
        : name_(std::move(name)), log_(log), leave_(leave) {
        UILanguageSetting::AddObserver(this);
    }
    // Also works after the observer has left by itself, as removing an absent one changes nothing.
    ~Observer() override { UILanguageSetting::RemoveObserver(this); }
    void UILanguageWillChange(LONG from, LONG to) override {
        // Ends with the value in force during the call: "a will 01 now 0" is a change from 0 to 1,
        // told while 0 still holds.
        log_.push_back(name_ + " will " + std::to_string(from) + std::to_string(to) + " now " +
                       std::to_string(GetUILanguage()));
    }
    void UILanguageChanged(LONG from, LONG to) override {
        log_.push_back(name_ + " did " + std::to_string(from) + std::to_string(to) + " now " +
                       std::to_string(GetUILanguage()));
        // Leaving is possible here because Set walks a copy of the list for this call; for
        // UILanguageWillChange it walks the list itself.
        if (leave_)
            UILanguageSetting::RemoveObserver(this);
    }

private:
    std::string name_;
    // Held by reference, so the log must outlive the observer; the test declares it first.
    std::vector<std::string>& log_;
    bool leave_;
};

TEST(UILanguage, ObserversAreToldBeforeAndAfter) {
    UILanguageScope english(kUILanguageEnglish);
    std::vector<std::string> log;
    Observer first("a", log, true);
    Observer second("b", log);
    // Observer a leaves while told of this change, yet b after it is still told; the change back
    // to English then reaches b alone.
    SetUILanguage(kUILanguageJapanese);
    EXPECT_EQ(log, (std::vector<std::string>{"a will 01 now 0", "b will 01 now 0", "a did 01 now 1",
                                             "b did 01 now 1"}));
    log.clear();
    SetUILanguage(kUILanguageEnglish);
    EXPECT_EQ(log, (std::vector<std::string>{"b will 10 now 1", "b did 10 now 0"}))
        << "the first left while told";
}

// The literals are UTF-8, and each of the three characters becomes two Shift-JIS bytes.
TEST(LocalizedText, JapaneseComesOutInShiftJis) {
    EXPECT_EQ(AnsiFromUtf8("日本語"), "\x93\xfa\x96\x7b\x8c\xea");
    UILanguageScope japanese(kUILanguageJapanese);
    EXPECT_EQ(ByUILanguage("Japanese", "日本語"), "\x93\xfa\x96\x7b\x8c\xea");
    SetUILanguage(2);
    EXPECT_EQ(ByUILanguage("Japanese", "日本語"), "Japanese") << "Spanish has no text: English";
}

// One row per label; `name` becomes part of the test's name, where GoogleTest takes only letters,
// digits and underscores.
struct MenuLabelCase {
    const char* name;
    LONG language;
    std::string languageName;
    bool isSource;
    const char* expected; // UTF-8
};

class LanguageMenuLabelTest : public testing::TestWithParam<MenuLabelCase> {};

TEST_P(LanguageMenuLabelTest, LabelInTheUILanguage) {
    const MenuLabelCase& c = GetParam();
    UILanguageScope language(c.language);
    EXPECT_EQ(LanguageMenuLabel(c.languageName, c.isSource), AnsiFromUtf8(c.expected));
}

// The rows cover both word orders: English puts "From " or "To " in front with the mnemonic inside
// the name, Japanese puts a particle behind and the mnemonic in parentheses. The lower-case
// "english" is not matched, so it gets no mnemonic and no translation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageMenuLabelTest,
    testing::Values(MenuLabelCase{"chinese_source_en", 0, "Chinese", true, "From &Chinese"},
                    MenuLabelCase{"chinese_source_ja", 1, "Chinese", true, "中国語から(&C)"},
                    MenuLabelCase{"japanese_target_ja", 1, "Japanese", false, "日本語へ(&J)"},
                    MenuLabelCase{"piglatin_target_en", 0, "PigLatin", false, "To Pig&Latin"},
                    MenuLabelCase{"lower_case_en", 0, "english", false, "To english"},
                    MenuLabelCase{"lower_case_ja", 1, "english", false, "englishへ"}),
    [](const testing::TestParamInfo<MenuLabelCase>& info) { return std::string(info.param.name); });

TEST(DisplayNames, LanguagePairsInTheUILanguage) {
    UILanguageScope japanese(kUILanguageJapanese);
    EXPECT_EQ(LanguagePairDisplayName("Chinese to Japanese"), AnsiFromUtf8("中国語から日本語へ"));
    EXPECT_EQ(LanguagePairDisplayName("Portuguese to Korean"),
              AnsiFromUtf8("ポルトガル語から韓国語へ"));
    // Still in Japanese: a language without a translation, the wrong letter case, the same
    // language twice, a lone name and an empty text come back as given.
    for (const char* unchanged :
         {"Russian to Japanese", "chinese to japanese", "English to English", "English", ""})
        EXPECT_EQ(LanguagePairDisplayName(unchanged), unchanged);
    SetUILanguage(kUILanguageEnglish);
    EXPECT_EQ(LanguagePairDisplayName("Chinese to Japanese"), "Chinese to Japanese");
}

// Applet names match by exact letter case, and an unmatched name comes back as it is. Each
// ampersand is doubled on its own, so two become four; a single one in a menu text would mark a
// mnemonic.
TEST(DisplayNames, AppletsAndAmpersands) {
    EXPECT_EQ(AppletDisplayName("Dictionary Browser"), "Varnel Dictionary Browser");
    EXPECT_EQ(AppletDisplayName("dictionary browser"), "dictionary browser");
    EXPECT_EQ(AppletDisplayName(""), "");
    EXPECT_EQ(EscapeAmpersands(u"Tom & Jerry &&"), u"Tom && Jerry &&&&");
}

TEST(WorkArea, RectanglesAreKeptInside) {
    RECT area;
    // Everything below is computed from `area`, so a failed call has to end the test.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    RECT huge{area.left - 50, area.top - 50, area.right + 300, area.bottom + 300};
    FitRectToWorkArea(huge);
    EXPECT_EQ(huge.left, area.left);
    EXPECT_EQ(huge.top, area.top);
    EXPECT_EQ(huge.right, area.right);
    EXPECT_EQ(huge.bottom, area.bottom);

    // Sticks out by 150 on the right and 80 below; the window moves by that much and keeps its
    // size.
    LONG x = area.right - 50, y = area.bottom - 20, width = 200, height = 100;
    FitWindowToWorkArea(x, y, width, height);
    EXPECT_EQ(x, area.right - 200);
    EXPECT_EQ(y, area.bottom - 100);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);

    RECT inside{area.left + 10, area.top + 10, area.left + 110, area.top + 60};
    RECT kept = inside;
    FitRectToWorkArea(kept);
    EXPECT_EQ(kept.left, inside.left);
    EXPECT_EQ(kept.bottom, inside.bottom);
}

} // namespace
