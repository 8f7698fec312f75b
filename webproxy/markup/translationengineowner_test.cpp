/*
 * Checks an acquired engine from outside, by its target language, its options and the pair that is
 * remembered, and checks how starts wait for one another. Preferences outlast a single engine, so
 * the fixture clears the remembered pair beforehand, and the test that stores a configuration
 * takes it back at its end. Threads that start an engine enter COM themselves and leave it only
 * once their engine reference is gone.
 */
#include "webproxy/markup/translationengineowner.h"

#include "webproxy/markup/pageformstesting.h"

#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "engine/translationengineobjectsuite.h"
#include "framework/commonpreffiles.h"
#include "framework/objectprefvalue.h"
#include "platform/com/apartment.h"
#include "platform/engine/translationengine.h"
#include "webproxy/server/engineexceptions.h"
#include "webproxy/server/httpproxyprefs.h"

#include <gtest/gtest.h>

#include <future>

namespace {

class EngineOwnerTest : public testing::Test {
protected:
    void SetUp() override {
        // The engine is used through COM on this thread. TearDown makes the matching call after
        // the test body has let go of its engines.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        HTTPProxyTranslationPrefFile().DeleteValue("CurrentLanguagePair");
    }
    void TearDown() override { CoUninitialize(); }

    // An option that cannot be read comes back as (none), which tells it apart from one that is
    // present but empty.
    static std::u16string option(const ComPtr<IDispatch>& engine, std::u16string_view name) {
        ComPtr<IDispatch> options;
        engine.query<ITranslationEngine3>()->GetPreferences(options.put());
        try {
            return EngineOptionsPtr(options.get()).GetOption(name);
        } catch (...) {
            return u"(none)";
        }
    }
    static std::u16string targetLanguage(const ComPtr<IDispatch>& engine) {
        ComPtr<IDispatch> info;
        engine.query<ITranslationEngine3>()->GetEngineInfo(info.put());
        return TranslationEngineInfoPtr(info.get()).GetTargetLanguage();
    }

    StandInForPages standIn;
};

TEST_F(EngineOwnerTest, ThePairOfTheRequestOrTheDefaultPairInMarkupMode) {
    struct Case {
        const char* pair;
        const char16_t* target;
        const char* remembered;
    };
    // A known pair is used without being remembered, hence the empty string. No pair and an
    // unknown pair both end at English to Japanese, whose target is Japanese, and that pair is
    // written down.
    for (const Case& c :
         {Case{"Japanese to English", u"English", ""}, Case{"", u"Japanese", "English to Japanese"},
          Case{"Klingon to Vulcan", u"Japanese", "English to Japanese"}}) {
        // Cleared for each case, or the third would pass on the pair that the second one left
        // behind.
        HTTPProxyTranslationPrefFile().DeleteValue("CurrentLanguagePair");
        ComPtr<IDispatch> engine = TranslationEngineOwner::Acquire(c.pair);
        ASSERT_TRUE(engine) << c.pair;
        EXPECT_EQ(targetLanguage(engine), c.target) << c.pair;
        EXPECT_EQ(option(engine, u"HTML"), u"1");
        EXPECT_EQ(option(engine, u"SGML"), u"1");
        std::string remembered;
        HTTPProxyTranslationPrefFile().GetString("CurrentLanguagePair", remembered);
        EXPECT_EQ(remembered, c.remembered) << c.pair;
    }
}

TEST_F(EngineOwnerTest, WithoutEnginesNoPageCanBeTranslated) {
    ScopedStandInProfile noPairs("noPairs");
    // The empty pair already asks for the default one, so there is nothing further to fall back
    // on.
    EXPECT_THROW(TranslationEngineOwner::Acquire(""), CannotStartEngineException);
}

TEST_F(EngineOwnerTest, TheStoredConfigurationIsTakenWithoutTheDictionariesItCannotUse) {
    const TranslationEngineInfoPtr description = FindEngineInfoForPair("English to Japanese");
    {
        // This block closes before the engine is acquired, so the settings checked below have to
        // come from the stored value and not from this suite.
        TranslationEngineObjectSuite suite(description);
        ComPtr<IDispatch> options = suite.GetPreferences();
        EngineOptionsPtr named(options.get());
        named.SetOption(u"StandInErrors", u"3:1:text");
        // The first dictionary serves as one known to be usable. The list becomes system, missing,
        // system; with the missing one dropped it is system, system, so place 1 equals place 0 and
        // place 2 is empty.
        const std::u16string system = named.GetOption(u"Dictionary_0");
        named.SetOption(u"Dictionary_1", u"file:///nowhere/missing.UD");
        named.SetOption(u"Dictionary_2", system);
        VrPrefsFile_TranslationEnginePrefs prefs;
        KeyInUse key(prefs);
        PersistObjectToPrefValue(options.get(), key.get(), description.GetIDA());
    }
    ComPtr<IDispatch> engine = TranslationEngineOwner::Acquire("English to Japanese");
    EXPECT_EQ(option(engine, u"StandInErrors"), u"3:1:text");
    EXPECT_EQ(option(engine, u"Dictionary_1"), option(engine, u"Dictionary_0"))
        << "the missing dictionary is taken off the list";
    EXPECT_EQ(option(engine, u"Dictionary_2"), u"");
    // Stored locally, the web translator's own configuration counts instead.
    HTTPProxyTranslationPrefFile().SetLong("StoreEngineConfigurationLocally", 1);
    // This test put its configuration in the other preference file, so with local storage on, its
    // StandInErrors must not be seen.
    engine = TranslationEngineOwner::Acquire("English to Japanese");
    EXPECT_EQ(option(engine, u"StandInErrors"), u"(none)") << "the engine's own options";
    // The switch and the stored configuration would outlast this test, so both are taken back for
    // the tests after it.
    HTTPProxyTranslationPrefFile().SetLong("StoreEngineConfigurationLocally", 0);
    VrPrefsFile_TranslationEnginePrefs prefs;
    prefs.DeleteValue(description.GetIDA());
}

TEST_F(EngineOwnerTest, AnEngineThatIsStartingKeepsNoOtherEngineWaiting) {
    const TranslationEngineInfoPtr busy = FindEngineInfoForPair("English to Japanese");
    std::shared_ptr<std::mutex> lock = EngineStartLock(busy.GetIDA());
    // Plays a request that is in the middle of its setup: the lock is held here without any engine
    // being started.
    std::unique_lock held(*lock);
    // The async policy forces a separate thread; a deferred task would not run until it was asked
    // for its result.
    auto other = std::async(std::launch::async, [] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // The engine reference is a temporary that ends with this statement, so it is released
        // before CoUninitialize.
        bool started = bool(TranslationEngineOwner::Acquire("Japanese to English"));
        CoUninitialize();
        return started;
    });
    auto same = std::async(std::launch::async, [] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        bool started = bool(TranslationEngineOwner::Acquire("English to Japanese"));
        CoUninitialize();
        return started;
    });
    // The lock is still held here, so with one lock for all engines this call would not return.
    EXPECT_TRUE(other.get());
    // The timeout is the wanted outcome: after 200 ms the start must still be waiting.
    EXPECT_EQ(same.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the same engine waits for the one starting";
    // Has to come before same.get(), which waits for a start that needs this lock.
    held.unlock();
    EXPECT_TRUE(same.get());
}

} // namespace
