#include "engine/translationengineobjectsuite.h"

#include "engine/enginegenerations.h"
#include "engine/enginelookup.h"
#include "framework/translationenginecreationerror_cannotbestarted.h"
#include "framework/translationpreferencescreationerror_cannotbefound.h"
#include "framework/translationpreferencescreationerror_cannotbestarted.h"
#include "framework/translationpreferencescreationerror_notsupported.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/engine/translationpreferences.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class EngineSuite : public testing::Test {
protected:
    TranslationEngineInfoPtr description() { return FindEngineInfoForPair("English to Japanese"); }

    // GoogleTest builds a new fixture for each test, so a test that unregisters the server does
    // not affect the next one.
    ScopedStandInServer server;
};

// One parameter set: the suffix of the test's name, the profile to run under, and the number of
// the one EngineGenerations pointer expected to be set.
struct GenerationCase {
    const char* name;
    const char* profile;
    int generation;
};

class EngineSuiteGenerations : public EngineSuite,
                               public testing::WithParamInterface<GenerationCase> {};

} // namespace

TEST_P(EngineSuiteGenerations, StartsWithTheNewestGenerationAndGivesItOptions) {
    ScopedStandInProfile profile(GetParam().profile);
    TranslationEngineObjectSuite suite(description());
    ComPtr<IDispatch> engine = suite.GetEngine();
    ASSERT_TRUE(engine);
    EngineGenerations generations(engine.get());
    // Exactly one pointer may be set. For "gen2", engine2 must be non-null while engine3 and
    // engine1 are null.
    EXPECT_EQ(bool(generations.engine3), GetParam().generation == 3);
    EXPECT_EQ(bool(generations.engine2), GetParam().generation == 2);
    EXPECT_EQ(bool(generations.engine1), GetParam().generation == 1);
    ComPtr<IDispatch> options = suite.GetPreferences();
    ASSERT_TRUE(options);
    // The engine must report the very object the suite holds, which shows that GetEngine passed
    // the options on.
    EXPECT_EQ(generations.GetPreferences(), options);
    // Started once: the same engine again.
    EXPECT_EQ(suite.GetEngine(), engine);
}

// The last case expects generation 3 again but concerns the options: when CreatePreferences gives
// null, GetEngine must fall back to GetPreferences.
INSTANTIATE_TEST_SUITE_P(
    Generations, EngineSuiteGenerations,
    testing::Values(GenerationCase{"Newest", "", 3}, GenerationCase{"Second", "gen2", 2},
                    GenerationCase{"Oldest", "gen1", 1},
                    GenerationCase{"CreateGivesNull", "noCreatePreferences", 3}),
    [](const auto& info) { return info.param.name; });

// Takes one suite through two failed starts and then a good one, so anything left over from a
// failure would show in the next step.
TEST_F(EngineSuite, AnEngineThatDoesNotStartLeavesTheSuiteDescribed) {
    TranslationEngineObjectSuite suite(description());
    {
        ScopedStandInProfile profile("noEngine");
        EXPECT_THROW(suite.GetEngine(), TranslationEngineCreationError_CannotBeStarted);
    }
    {
        ScopedStandInProfile profile("noPreferences");
        // Here the engine is created and the options are missing, so GetEngine has to drop an
        // engine it already held.
        EXPECT_THROW(suite.GetEngine(), TranslationPreferencesCreationError_CannotBeStarted);
    }
    EXPECT_FALSE(suite.GetEngineInfo().IsNull());
    // Both profiles have ended, and the kept description is enough to start normally.
    EXPECT_TRUE(suite.GetEngine());
}

TEST_F(EngineSuite, PreferencesObjectGetsTheOptions) {
    TranslationEngineObjectSuite suite(description());
    // GetPreferences starts the engine, so the options exist before the preferences object is
    // created.
    ComPtr<IDispatch> options = suite.GetPreferences();
    ComPtr<IUnknown> preferences = suite.CreatePreferencesObject();
    ASSERT_TRUE(preferences);
    ComPtr<IDispatch> given;
    // ITranslationPreferences4 is the interface setOptionsOnNewest tries first, so the options
    // must have arrived through it.
    ASSERT_EQ(preferences.query<ITranslationPreferences4>()->GetOptions(given.put()), S_OK);
    EXPECT_EQ(given, options);
    EXPECT_EQ(suite.CreatePreferencesObject(), preferences);
}

TEST_F(EngineSuite, MissingPreferencesAreNotSupported) {
    ScopedStandInProfile profile("noPreferencesProgID");
    TranslationEngineObjectSuite suite(description());
    suite.GetEngine();
    EXPECT_THROW(suite.CreatePreferencesObject(), TranslationPreferencesCreationError_NotSupported);
    EXPECT_THROW(TranslationEngineObjectSuite::CreatePreferencesObjectFor(description()),
                 TranslationPreferencesCreationError_NotSupported);
    // The empty braces make a null description, which returns null before any engine is started;
    // under the same profile a real description throws.
    EXPECT_FALSE(TranslationEngineObjectSuite::CreatePreferencesObjectFor({}));
}

TEST_F(EngineSuite, PreferencesClassNotRegisteredOrNotStarting) {
    TranslationEngineObjectSuite suite(description());
    suite.GetEngine();
    // The preferences class names a library that is not there.
    const auto& classes = StandInServerClasses();
    auto preferencesClass = std::find_if(classes.begin(), classes.end(), [](const ServerClass& c) {
        return c.clsid == CLSID_StandInPreferences;
    });
    // The class stays registered but its library path is replaced, so the ProgID still resolves
    // and the failure comes from CoCreateInstance.
    ASSERT_EQ(RegisterInprocServerClass(*preferencesClass, u"/nonexistent/libQnStandInEngine.so"),
              S_OK);
    EXPECT_THROW(suite.CreatePreferencesObject(),
                 TranslationPreferencesCreationError_CannotBeStarted);
    // With the registration gone the ProgID no longer resolves, which moves the failure one step
    // earlier. The same suite can be used because the failed attempt stored nothing.
    server.Unregister();
    EXPECT_THROW(suite.CreatePreferencesObject(),
                 TranslationPreferencesCreationError_CannotBeFound);
}

// The engine fails before its preferences are reached, yet the static helper reports NotSupported
// instead of the engine's own error.
TEST_F(EngineSuite, OtherFailuresOfThePreferencesBecomeNotSupported) {
    ScopedStandInProfile profile("noEngine");
    EXPECT_THROW(TranslationEngineObjectSuite::CreatePreferencesObjectFor(description()),
                 TranslationPreferencesCreationError_NotSupported);
}

TEST_F(EngineSuite, AnEngineWithoutDescriptionGivesItsOwn) {
    ComPtr<IDispatch> engine = description().CreateEngine();
    // Null options and a null description make the constructor ask the engine itself.
    TranslationEngineObjectSuite suite(engine.get(), nullptr, nullptr);
    EXPECT_EQ(suite.GetEngineInfo().GetIDA(), "English to Japanese->EnglishJapanese Standard::3.0");
    // The profile applies from here on, so the first engine was the newest generation and this one
    // has no engine3 to ask; its description stays null.
    ScopedStandInProfile profile("gen2");
    ComPtr<IDispatch> older = description().CreateEngine();
    EXPECT_TRUE(
        TranslationEngineObjectSuite(older.get(), nullptr, nullptr).GetEngineInfo().IsNull());
}
