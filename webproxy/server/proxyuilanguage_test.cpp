/*
 * Runs the language choice against a table of locales and stored preferences. Each case rewrites
 * LC_ALL and both preference values, then checks the returned language, the process's language and
 * what the preferences hold afterwards.
 */
#include "webproxy/server/proxyuilanguage.h"

#include "framework/commonpreffiles.h"
#include "framework/uilanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SettleProxyUILanguage, FromTheLocaleOrFromTheSharedSetting) {
    struct Case {
        const char* name;
        int useOS;           // -1: missing
        const char* current; // null: missing
        const char* locale;
        LONG language;
        const char* written;
    };
    // The locale differs from the stored name wherever both are given, so a result shows which one
    // decided: "Klingon" under a Japanese locale must give 0, not 1.
    for (Case c : std::initializer_list<Case>{
             {"missing switch, Spanish locale", -1, "Japanese", "es_ES.UTF-8", 2, "Japanese"},
             {"locale decides", 1, nullptr, "ja_JP.UTF-8", 1, nullptr},
             {"unknown locale", 1, nullptr, "fr_FR.UTF-8", 0, nullptr},
             {"setting in any case", 0, "spanish", "ja_JP.UTF-8", 2, "spanish"},
             {"unknown setting", 0, "Klingon", "ja_JP.UTF-8", 0, "Klingon"},
             {"missing setting is written", 0, nullptr, "ja_JP.UTF-8", 0, "English"},
         }) {
        setenv("LC_ALL", c.locale, 1);
        {
            VrCommonPrefsFile prefs;
            // Both values go first, since a case that leaves one missing would otherwise see what
            // the previous case stored.
            prefs.DeleteValue("UseOSUserDefaultUILanguage");
            prefs.DeleteValue("CurrentUILanguage");
            if (c.useOS >= 0)
                prefs.SetLong("UseOSUserDefaultUILanguage", c.useOS);
            if (c.current)
                prefs.SetString("CurrentUILanguage", c.current);
        }
        // Starting from 0 makes "English" the name written in the last case.
        SetUILanguage(0);
        EXPECT_EQ(SettleProxyUILanguage(), c.language) << c.name;
        EXPECT_EQ(GetUILanguage(), c.language) << c.name;
        std::string stored;
        bool present = VrCommonPrefsFile().GetString("CurrentUILanguage", stored);
        // A null in the table means that the call must not have created the value.
        EXPECT_EQ(present, c.written != nullptr) << c.name;
        if (c.written) {
            EXPECT_EQ(stored, c.written) << c.name;
        }
    }
    unsetenv("LC_ALL");
    SetUILanguage(0);
}

} // namespace
