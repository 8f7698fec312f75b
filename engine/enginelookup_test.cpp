#include "engine/enginelookup.h"

#include "engine/enginefullname.h"
#include "engine/translationenginelocatorptr.h"
#include "framework/commonpreffiles.h"
#include "framework/translationenginelocatorcreationerror.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/standin/standintesting.h"

#include <gtest/gtest.h>

namespace {

// `name` becomes part of the generated test's name, so GoogleTest allows it only letters, digits
// and underscores; `parts` counts only when `parses` is true.
struct ParseCase {
    const char* name;
    const char* text;
    bool parses;
    EngineFullName parts;
};

class ParseEngineFullNameTest : public testing::TestWithParam<ParseCase> {};

class EngineLookup : public testing::Test {
protected:
    // Overwrites from number 0 up and leaves the higher numbers of an earlier, longer list in
    // place: one entry set after three leaves EngineConfig_1 and EngineConfig_2 as they were.
    void setEngineList(const std::vector<std::string>& entries) {
        VrPrefsFile_TranslationEnginePrefs prefs;
        for (size_t i = 0; i < entries.size(); ++i)
            prefs.SetString("EngineConfig_" + std::to_string(i), entries[i]);
    }
    void TearDown() override {
        VrPrefsFile_TranslationEnginePrefs prefs;
        // Covers numbers 0 to 7, so a test that sets more than eight entries needs a higher bound
        // here.
        for (int i = 0; i < 8; ++i)
            prefs.DeleteValue("EngineConfig_" + std::to_string(i));
    }

    ScopedStandInServer server;
};

} // namespace

TEST_P(ParseEngineFullNameTest, SplitsPairEngineAndVersion) {
    const ParseCase& c = GetParam();
    EngineFullName parts;
    ASSERT_EQ(ParseEngineFullName(c.text, parts), c.parses);
    if (!c.parses)
        return;
    EXPECT_EQ(parts.pair, c.parts.pair);
    EXPECT_EQ(parts.engine, c.parts.engine);
    EXPECT_EQ(parts.version, c.parts.version);
    EXPECT_EQ(parts.latest, c.parts.latest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseEngineFullNameTest,
    testing::Values(
        ParseCase{"Version",
                  "English to Japanese->EJ Standard::2.0",
                  true,
                  {"English to Japanese", "EJ Standard", "2.0", false}},
        ParseCase{"Latest", "A->B::**LATEST**", true, {"A", "B", "**LATEST**", true}},
        ParseCase{
            "MarkerMustMatchExactly", "A->B::**latest**", true, {"A", "B", "**latest**", false}},
        ParseCase{"NoArrow", "A B::1", false, {}}, ParseCase{"NoColons", "A->B 1", false, {}},
        ParseCase{"ColonsBeforeArrow", "A::x->B", false, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineLookup, LatestMarkerTakesTheLocatorsNewestVersion) {
    setEngineList({"English to Japanese->EnglishJapanese Compact::**LATEST**"});
    auto info = ResolveEngineForPair("English to Japanese");
    ASSERT_FALSE(info.IsNull());
    EXPECT_EQ(info.GetIDA(), "English to Japanese->EnglishJapanese Compact::3.0");
}

TEST_F(EngineLookup, AGivenVersionIsFoundOrGivesNoEngine) {
    setEngineList({"English to Japanese->EnglishJapanese Compact::2.0"});
    EXPECT_EQ(ResolveEngineForPair("English to Japanese").GetVersionA(), "2.0");
    // The entry names the pair, so its missing version decides the result and the locator's
    // default is not tried.
    setEngineList({"English to Japanese->EnglishJapanese Compact::9.9"});
    EXPECT_TRUE(ResolveEngineForPair("English to Japanese").IsNull());
}

TEST_F(EngineLookup, MalformedEntriesAreSkippedAndTheLowerNumberWins) {
    // The first entry has no "->" and fails to parse; of the two that fit, EngineConfig_1 is met
    // before EngineConfig_2.
    setEngineList({"Japanese to English EnglishJapanese Compact::2.0",
                   "Japanese to English->JapaneseEnglish Compact::2.0",
                   "Japanese to English->JapaneseEnglish Standard::3.0"});
    EXPECT_EQ(ResolveEngineForPair("Japanese to English").GetIDA(),
              "Japanese to English->JapaneseEnglish Compact::2.0");
    // Only a malformed entry names the pair: the locator's default engine.
    setEngineList({"Chinese to Japanese->ChineseJapanese Compact 2.0"});
    // The list still holds the two Japanese to English entries set above, which do not match this
    // pair.
    EXPECT_EQ(ResolveEngineForPair("Chinese to Japanese").GetIDA(),
              "Chinese to Japanese->ChineseJapanese Standard::3.0");
    EXPECT_TRUE(ResolveEngineForPair("Klingon to Japanese").IsNull());
}

TEST_F(EngineLookup, FindEngineInfoForPairFallsBackToTheFirstPair) {
    EXPECT_EQ(FindEngineInfoForPair("Japanese to Chinese").GetLanguagePairNameA(),
              "Japanese to Chinese");
    EXPECT_EQ(FindEngineInfoForPair("French to German").GetLanguagePairNameA(),
              "English to Japanese");
}

TEST_F(EngineLookup, NoPairsGivesNoInterface) {
    ScopedStandInProfile profile("noPairs");
    try {
        // Called in a try block so that the HRESULT can be checked as well as the exception type.
        FindEngineInfoForPair("English to Japanese");
        FAIL();
    } catch (const HResultException& e) {
        EXPECT_EQ(e.hr(), E_NOINTERFACE);
    }
}

TEST_F(EngineLookup, LocatorCreationAndInterfaceFailures) {
    {
        // With this profile Create succeeds and the failure shows only at the first query. The
        // block ends the profile before the server is unregistered.
        ScopedStandInProfile profile("noLocatorInterface");
        TranslationEngineLocatorPtr locator;
        locator.Create();
        EXPECT_THROW(locator.GetPairNames(true), HResultException);
    }
    server.Unregister();
    TranslationEngineLocatorPtr locator;
    EXPECT_THROW(locator.Create(), TranslationEngineLocatorCreationError);
}

TEST_F(EngineLookup, DescriptionsListEveryVersionNewestFirst) {
    TranslationEngineLocatorPtr locator;
    locator.Create();
    auto infos = locator.GetEngineInfosByName(std::string_view("EnglishJapanese Standard"));
    // Must end the test on a mismatch, as the lines below index both elements.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].GetVersionA(), "3.0");
    EXPECT_EQ(infos[1].GetVersionA(), "2.0");
    // Two versions of one engine share a signature, while the Compact engine below has a different
    // one.
    EXPECT_EQ(infos[0].GetPreferencesSignature(), infos[1].GetPreferencesSignature());
    auto compact = locator.GetEngineInfoByName(std::string_view("EnglishJapanese Compact"));
    EXPECT_NE(compact.GetPreferencesSignature(), infos[0].GetPreferencesSignature());
    EXPECT_EQ(locator.GetEngineNamesForPair(std::string_view("Korean to Arabic"), true).front(),
              "KoreanArabic Standard");
}
