/*
 * Drives the owner through TestOwner, which records alerter attachments and change reports, and
 * checks the results in the preference files and in the running engine. The option "HTML" serves
 * as a marker: each test writes a distinct word into it and reads it back from the running options
 * or from a stored configuration, which shows where a value went. Missing engines are started
 * through StartAsACommand, so that both the outcome and the alerts can be checked.
 */
#include "engine/alertingenginesuiteowner.h"

#include "engine/enginegenerations.h"
#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "framework/alertdlgs.h"
#include "framework/apptesting.h"
#include "framework/commonpreffiles.h"
#include "framework/prefstesting.h"
#include "framework/reportstandardexception.h"
#include "framework/silenterrorexception.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/dialogdriver.h"

#include <gtest/gtest.h>

namespace {

// Serves as both the expected engine ID and the expected stored full name, since the owner stores
// the ID under that name.
constexpr const char* kDefaultEngine = "English to Japanese->EnglishJapanese Standard::3.0";

// Counts what the base class reports, so a test can tell one notification from two or none.
class TestOwner : public AlertingEngineSuiteOwner {
public:
    bool EditEngineOptions(const TranslationEngineInfoPtr&, IDispatch*, HWND) override {
        return false;
    }
    std::unique_ptr<PrefFile> CreatePrefFile() override {
        // Each call makes a new object for the same location. The owner's cached file and the ones
        // it opens for local configurations therefore see the same values.
        auto file = std::make_unique<PrefFile>();
        file->SetLocation("Varnel", "QnTwinTest", "Engine Owner");
        return file;
    }
    void AttachErrorAlerter(IDispatch* options) override { alerted.push_back(options); }
    void CurrentEngineChanged(const TranslationEngineInfoPtr& description) override {
        ++changes;
        // The base call keeps fEngineChanged up to date, which counting alone would not do.
        TranslationEngineSuiteOwner::CurrentEngineChanged(description);
    }

    // Starts the engine if none is running, because GetEnginePreferences does.
    std::u16string RunningOption() {
        return EngineOptionsPtr(GetEnginePreferences().get()).GetOption(u"HTML");
    }

    using TranslationEngineSuiteOwner::fFallBack;
    using TranslationEngineSuiteOwner::fQuiet;
    // Holds references, so a recorded object stays alive and its address can still be compared
    // later.
    std::vector<ComPtr<IDispatch>> alerted;
    int changes = 0;
};

class SuiteOwner : public PrefsTest {
protected:
    // Options of the description's engine with HTML set to `value`.
    ComPtr<IDispatch> OptionsWith(const TranslationEngineInfoPtr& description,
                                  std::u16string_view value) {
        // Taken from an engine made just for this, so changing the option leaves the running
        // engine's options alone until they are saved.
        ComPtr<IDispatch> options =
            EngineGenerations(description.CreateEngine().get()).GetPreferences();
        EngineOptionsPtr(options.get()).SetOption(u"HTML", value);
        return options;
    }
    // Reads through a fresh engine, so the result shows what is in the file and not what the
    // running engine holds.
    std::u16string StoredOption(bool locally, const TranslationEngineInfoPtr& description) {
        ComPtr<IDispatch> options =
            owner.CreateOptionsWithStoredConfiguration(locally, description);
        return EngineOptionsPtr(options.get()).GetOption(u"HTML");
    }
    // Starts the engine as a command would, answering every alert: whether
    // it started, and the alerts seen.
    std::pair<bool, std::vector<SeenDialog>> StartAsACommand() {
        DialogDriver driver;
        // Two answers are ready although at most one alert is expected: a second alert would be
        // answered and counted instead of blocking the test.
        driver.Answer({IDOK});
        driver.Answer({IDOK});
        const bool started = RunReportingExceptions([&] { owner.GetEngine(); });
        // Events run on for a moment so that an alert arriving late is still seen.
        RunEventsFor(20);
        return {started, driver.Seen()};
    }
    bool HasStoredConfiguration(RegistryInterface& file, const std::string& id) {
        std::vector<BYTE> data;
        return file.GetBinary(id, data);
    }

    // Declared before the owner, so it is made first and is destroyed only after the owner has let
    // its engine go.
    ScopedStandInServer server;
    TestOwner owner;
};

TEST_F(SuiteOwner, TheFirstEngineIsTheDefaultPairsAndIsRemembered) {
    ComPtr<IDispatch> engine = owner.GetEngine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(owner.GetEngine(), engine) << "started once";
    EXPECT_EQ(owner.GetCurrentLanguagePair(), "English to Japanese");
    EXPECT_EQ(owner.GetCurrentEngineFullName(), kDefaultEngine);
    // Starts at a value that the owner does not write, so the 0 below must come from the file.
    LONG locally = -1;
    EXPECT_TRUE(owner.GetPrefFile()->GetLong("StoreEngineConfigurationLocally", locally));
    EXPECT_EQ(locally, 0);
    // GetEngine has run twice by now, but EnsureSuite attaches the alerter only when it starts the
    // engine.
    ASSERT_EQ(owner.alerted.size(), 1u);
    EXPECT_EQ(owner.alerted[0], owner.GetEnginePreferences());
    EXPECT_EQ(EngineGenerations(engine.get()).GetPreferences(), owner.GetEnginePreferences());
}

TEST_F(SuiteOwner, AStoredPairTakesTheEngineChosenForIt) {
    const char* chosen = "Japanese to Chinese->JapaneseChinese Compact::2.0";
    VrPrefsFile_TranslationEnginePrefs().SetString("EngineConfig_0", chosen);
    owner.GetPrefFile()->SetString("CurrentLanguagePair", "Japanese to Chinese");
    EXPECT_EQ(owner.GetCurrentEngineID(), chosen);
    EXPECT_EQ(owner.GetCurrentLanguagePair(), "Japanese to Chinese");
    // The engine's pair equals the stored one, so SetCurrentLanguagePair returns before reporting
    // anything.
    EXPECT_EQ(owner.changes, 0);
}

TEST_F(SuiteOwner, OnlyANewPairIsStoredAndReported) {
    owner.GetEngine();
    // Read after the start, because the first start stores the default pair and reports a change
    // itself.
    const int changes = owner.changes;
    owner.SetCurrentLanguagePair("English to Japanese");
    EXPECT_EQ(owner.changes, changes);
    owner.SetCurrentLanguagePair("Japanese to English");
    EXPECT_EQ(owner.changes, changes + 1);
    EXPECT_EQ(owner.GetCurrentLanguagePair(), "Japanese to English");
}

TEST_F(SuiteOwner, ConfigurationsAreStoredSharedOrPerProgram) {
    const TranslationEngineInfoPtr description = owner.GetCurrentEngineInfoPtr();
    const std::string id = description.GetIDA();
    // The start attaches the alerter once and the first save attaches it again, which gives the
    // count of 2 below. That save goes to the local file while the switch says shared, so no
    // reload takes place.
    owner.GetEngine();
    VrPrefsFile_TranslationEnginePrefs shared;

    owner.SaveEngineConfiguration(true, description, OptionsWith(description, u"local").get());
    EXPECT_TRUE(HasStoredConfiguration(*owner.GetPrefFile(), id));
    EXPECT_FALSE(HasStoredConfiguration(shared, id));
    EXPECT_EQ(StoredOption(true, description), u"local");
    EXPECT_EQ(owner.alerted.size(), 2u) << "the engine's options, then the saved ones";

    owner.SaveEngineConfiguration(false, description, OptionsWith(description, u"shared").get());
    EXPECT_TRUE(HasStoredConfiguration(shared, id));
    EXPECT_EQ(StoredOption(false, description), u"shared");
    EXPECT_EQ(StoredOption(true, description), u"local") << "each location keeps its own";
    EXPECT_EQ(owner.RunningOption(), u"shared") << "the current location's is taken at once";
}

TEST_F(SuiteOwner, TheStoredConfigurationIsLoadedWhenTheEngineStarts) {
    const TranslationEngineInfoPtr description = FindEngineInfoForPair("English to Japanese");
    // No engine runs yet. The description is the default pair's and false is the current location,
    // so the save ends in a reload that starts the engine, with "stored" already in the file.
    owner.SaveEngineConfiguration(false, description, OptionsWith(description, u"stored").get());
    EXPECT_EQ(owner.RunningOption(), u"stored");
}

TEST_F(SuiteOwner, SwitchingTheLocationCarriesTheConfigurationAlong) {
    const TranslationEngineInfoPtr description = owner.GetCurrentEngineInfoPtr();
    owner.SaveEngineConfigurationFor(description, OptionsWith(description, u"mine").get());
    // Reads "mine" from the shared preferences and writes it to the owner's file; the shared copy
    // remains, as the check after the next save shows.
    owner.SetStoreEngineConfigurationLocally(true);
    EXPECT_TRUE(owner.GetStoreEngineConfigurationLocally());
    EXPECT_EQ(StoredOption(true, description), u"mine");
    EXPECT_EQ(owner.RunningOption(), u"mine");

    owner.SaveEngineConfigurationFor(description, OptionsWith(description, u"changed").get());
    EXPECT_EQ(StoredOption(false, description), u"mine") << "the shared one is left alone";
    // The way back overwrites the shared "mine" with the local "changed".
    owner.SetStoreEngineConfigurationLocally(false);
    EXPECT_EQ(StoredOption(false, description), u"changed");
    EXPECT_EQ(owner.RunningOption(), u"changed");
}

TEST_F(SuiteOwner, AdoptedAndReplacedEnginesBecomeCurrent) {
    const TranslationEngineInfoPtr other = FindEngineInfoForPair("Japanese to English");
    owner.AdoptSuiteFor(other);
    EXPECT_EQ(owner.GetCurrentLanguagePair(), "Japanese to English");
    EXPECT_EQ(owner.GetCurrentEngineFullName(), other.GetIDA());
    ComPtr<IDispatch> engine = owner.GetEngine();
    // A second description object with the same ID: the comparison goes by ID, not by object.
    owner.AdoptSuiteFor(FindEngineInfoForPair("Japanese to English"));
    EXPECT_EQ(owner.GetEngine(), engine) << "the same engine is kept";

    ComPtr<IDispatch> replacement = FindEngineInfoForPair("English to Japanese").CreateEngine();
    const int changes = owner.changes;
    // The stored pair is still "Japanese to English", so a look-up by pair would give another ID
    // than the one expected next. The ID has to come from the replacement engine.
    owner.ReplaceSuiteObjects(replacement.get(), nullptr, nullptr);
    EXPECT_EQ(owner.GetCurrentEngineID(), kDefaultEngine) << "the engine's own description";
    EXPECT_EQ(owner.changes, changes + 1);
    EXPECT_EQ(owner.GetEngine(), replacement);
}

// One UI language and the alert text expected in it; the name becomes part of the test's name.
struct MissingCase {
    const char* name;
    LONG language;
    const char* text;
};

class MissingEngine : public SuiteOwner, public testing::WithParamInterface<MissingCase> {
protected:
    void SetUp() override {
        SuiteOwner::SetUp();
        // Written straight to the file: SetCurrentLanguagePair would also look up an engine for
        // the pair.
        owner.GetPrefFile()->SetString("CurrentLanguagePair", "Klingon to Japanese");
    }
};

TEST_F(SuiteOwner, AStoredPairThatIsGoneFallsBackSilently) {
    owner.GetPrefFile()->SetString("CurrentLanguagePair", "Klingon to Japanese");
    const auto [started, alerts] = StartAsACommand();
    EXPECT_TRUE(started);
    EXPECT_TRUE(alerts.empty());
    // The default pair has replaced the stored one, so the failing search is not repeated next
    // time.
    EXPECT_EQ(owner.GetCurrentLanguagePair(), "English to Japanese");
}

TEST_P(MissingEngine, IsReportedOnce) {
    UILanguageScope language(GetParam().language);
    // Without the fall-back the stored pair's failure is final, which selects the text for a
    // chosen pair rather than the one for an empty registry.
    owner.fFallBack = false;
    const auto [started, alerts] = StartAsACommand();
    EXPECT_FALSE(started);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].texts.at(IDC_ALERT_TEXT), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MissingEngine,
    testing::Values(
        MissingCase{"English", 0,
                    "An error occurred finding or starting the translation engine: a required "
                    "component is missing or damaged. Please re-install the translation software."},
        MissingCase{"Japanese", 1,
                    "翻訳エンジンを検索／起動中にエラーが起きました。必要なコンポーネントが見つ"
                    "からないか、または壊れています。翻訳ソフトウェアを再インストールしてくださ"
                    "い。"}),
    [](const auto& info) { return info.param.name; });

// Runs once and without a parameter, so it must not call GetParam.
TEST_F(MissingEngine, AQuietOwnerTellsNothing) {
    owner.fQuiet = true;
    // Called directly first, to see the exception type that StartAsACommand only shows as a failed
    // start.
    EXPECT_THROW(owner.GetEngine(), SilentErrorException);
    const auto [started, alerts] = StartAsACommand();
    EXPECT_FALSE(started);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(owner.GetCurrentLanguagePair(), "Klingon to Japanese") << "no fall-back either";
}

TEST_F(SuiteOwner, NoEngineInstalledIsReportedOnce) {
    // No pair is stored here, so the search begins with the default pair and has nothing to fall
    // back to. Only the number of alerts is checked, not the text.
    ScopedStandInProfile nothing("noPairs");
    const auto [started, alerts] = StartAsACommand();
    EXPECT_FALSE(started);
    EXPECT_EQ(alerts.size(), 1u);
}

} // namespace
