/*
 * Checks which environment variable decides the default locale and what identifier comes of it.
 * Around each case the fixture saves and unsets the three variables, then puts them back, so that
 * a case sees neither the caller's environment nor an earlier case's settings.
 */
#include "platform/win/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct LocaleCase {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    // The sublanguage sits above the low ten bits: Japanese with the default sublanguage is 1 <<
    // 10 | 0x11 = 0x0411.
    LCID expected;
};

class UserDefaultLocale : public testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // Copied before unsetenv, which may invalidate the pointer getenv gave.
            saved_.push_back(value ? std::string(value) : std::string());
            unsetenv(name);
        }
    }
    void TearDown() override {
        // Must keep the order of the list in SetUp, since saved_ is matched by index.
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (size_t i = 0; i < 3; ++i) {
            if (saved_[i].empty())
                unsetenv(names[i]);
            else
                setenv(names[i], saved_[i].c_str(), 1);
        }
    }
    static void set(const char* name, const char* value) {
        // Null leaves the variable unset, as SetUp left it.
        if (value)
            setenv(name, value, 1);
    }

private:
    std::vector<std::string> saved_;
};

TEST_P(UserDefaultLocale, FollowsTheMessageLocale) {
    const LocaleCase& c = GetParam();
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", c.lcMessages);
    set("LANG", c.lang);
    EXPECT_EQ(GetUserDefaultLCID(), c.expected);
    EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), PRIMARYLANGID(LANGID(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserDefaultLocale,
    testing::Values(LocaleCase{"japanese", nullptr, nullptr, "ja_JP.UTF-8", 0x0411},
                    LocaleCase{"spanish", nullptr, nullptr, "es_ES", 0x040a},
                    LocaleCase{"messages_before_lang", nullptr, "ja_JP", "en_US", 0x0411},
                    LocaleCase{"all_before_messages", "de_DE@euro", "ja_JP", nullptr, 0x0407},
                    LocaleCase{"c_locale", nullptr, nullptr, "C", 0x0409},
                    LocaleCase{"nothing_set", nullptr, nullptr, nullptr, 0x0409},
                    LocaleCase{"unknown_language", nullptr, nullptr, "xx_YY", 0x0409}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

} // namespace
