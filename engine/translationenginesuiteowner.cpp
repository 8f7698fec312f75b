/*
 * Fills fSuite (engine, options, description) on demand. GetEngine and GetEnginePreferences go
 * through EnsureSuite, which takes the description from GetCurrentEngineInfoPtr, starts the engine
 * and loads the stored configuration into its options. The pair and the engine name go through one
 * cached preference file, while each access to a configuration opens a file object of its own and
 * uses the engine's ID as the value name. Some of these methods call each other in a circle, so
 * the order in which fSuite and the preferences are set matters.
 */
#include "engine/translationenginesuiteowner.h"

#include "engine/defaultenginepair.h"
#include "engine/enginegenerations.h"
#include "engine/enginelookup.h"
#include "framework/commonpreffiles.h"
#include "framework/localizedtext.h"
#include "framework/objectprefvalue.h"
#include "framework/silenterrorexception.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/engineoptions.h"

namespace {

constexpr const char* kCurrentLanguagePair = "CurrentLanguagePair";
constexpr const char* kCurrentEngineFullName = "CurrentEngineFullName";
constexpr const char* kStoreEngineConfigurationLocally = "StoreEngineConfigurationLocally";

// The message in English and Japanese.
std::pair<std::string_view, std::string_view> noEngineTexts(bool usedDefault) {
    // Both views point at string literals, so they stay valid after the return.
    if (usedDefault) {
        return {"No translation engines could be found in the registry: a required component is "
                "missing or damaged. Please re-install the translation software.",
                "レジストリに翻訳エンジンが見つかりません。必要なコンポーネントが見つからないか、"
                "または壊れています。翻訳ソフトウェアを再インストールしてください。"};
    }
    return {"An error occurred finding or starting the translation engine: a required component "
            "is missing or damaged. Please re-install the translation software.",
            "翻訳エンジンを検索／起動中にエラーが起きました。必要なコンポーネントが見つからないか"
            "、または壊れています。翻訳ソフトウェアを再インストールしてください。"};
}

} // namespace

std::string NoEngineMessage(bool usedDefault) {
    const auto [english, japanese] = noEngineTexts(usedDefault);
    return ByUILanguage(english, japanese);
}

std::u16string NoEngineMessageW(bool usedDefault) {
    const auto [english, japanese] = noEngineTexts(usedDefault);
    return ByUILanguageW(english, japanese);
}

PrefFile* TranslationEngineSuiteOwner::GetPrefFile() {
    // The flag is kept apart from the pointer because CreatePrefFile may return null: an owner
    // without a file is asked once, not on every access. If CreatePrefFile throws, the flag stays
    // false and the next call tries again.
    if (!fPrefFileMade) {
        fPrefFile = CreatePrefFile();
        fPrefFileMade = true;
    }
    return fPrefFile.get();
}

std::unique_ptr<RegistryInterface> TranslationEngineSuiteOwner::ConfigurationFile(bool locally) {
    if (locally) {
        // The caller owns and destroys the result, so the cached fPrefFile cannot be handed out
        // and a second object is made. Null is an error here, unlike in GetPrefFile.
        std::unique_ptr<RegistryInterface> own = CreatePrefFile();
        if (!own) {
            throw HResultException(E_UNEXPECTED);
        }
        return own;
    }
    return std::make_unique<VrPrefsFile_TranslationEnginePrefs>();
}

ComPtr<IDispatch>
TranslationEngineSuiteOwner::CreateConfiguredOptions(const TranslationEngineInfoPtr& description) {
    return CreateOptionsWithStoredConfiguration(GetStoreEngineConfigurationLocally(), description);
}

void TranslationEngineSuiteOwner::SaveEngineConfigurationFor(
    const TranslationEngineInfoPtr& description, IDispatch* options) {
    SaveEngineConfiguration(GetStoreEngineConfigurationLocally(), description, options);
}

std::string TranslationEngineSuiteOwner::GetPrefString(const char* name) {
    std::string text;
    if (PrefFile* file = GetPrefFile()) {
        file->GetString(name, text);
    }
    return text;
}

void TranslationEngineSuiteOwner::SetPrefString(const char* name, const std::string& text) {
    if (PrefFile* file = GetPrefFile()) {
        file->SetString(name, text);
    }
}

std::string TranslationEngineSuiteOwner::GetCurrentLanguagePair() {
    return GetPrefString(kCurrentLanguagePair);
}

void TranslationEngineSuiteOwner::SetCurrentLanguagePair(const std::string& pair) {
    // GetCurrentEngineInfoPtr calls this with the pair it has just used, and the comparison keeps
    // that from being reported as a change. Without a preference file the current pair reads as
    // empty, so a non-empty pair counts as new on each call.
    if (pair == GetCurrentLanguagePair()) {
        return;
    }
    // The pair is written before its engine is looked up, so it stays stored if the look-up
    // throws. fSuite is not replaced here.
    SetPrefString(kCurrentLanguagePair, pair);
    CurrentEngineChanged(ResolveEngineForPair(pair));
}

bool TranslationEngineSuiteOwner::GetStoreEngineConfigurationLocally() {
    PrefFile* file = GetPrefFile();
    if (file == nullptr) {
        return false;
    }
    bool locally = false;
    if (!file->GetBool(kStoreEngineConfigurationLocally, locally)) {
        file->SetLong(kStoreEngineConfigurationLocally, 0);
    }
    return locally;
}

void TranslationEngineSuiteOwner::SetStoreEngineConfigurationLocally(bool locally) {
    // The old value has to be read before the write below, because the configuration is still in
    // the old location.
    const bool was = GetStoreEngineConfigurationLocally();
    PrefFile* file = GetPrefFile();
    if (locally == was || file == nullptr) {
        return;
    }
    // The switch must be written before the save, which reads it to choose the target. Going from
    // false to true, the options are read from the shared preferences (`was` is false) and saved
    // to the owner's file.
    file->SetLong(kStoreEngineConfigurationLocally, locally ? 1 : 0);
    // The configuration in use goes with the switch: read from where it was
    // kept, written where it is kept now (and so taken by the running engine).
    const TranslationEngineInfoPtr description = GetCurrentEngineInfoPtr();
    ComPtr<IDispatch> options = CreateOptionsWithStoredConfiguration(was, description);
    SaveEngineConfigurationFor(description, options.get());
}

ComPtr<IDispatch> TranslationEngineSuiteOwner::CreateOptionsWithStoredConfiguration(
    bool locally, const TranslationEngineInfoPtr& description) {
    ComPtr<IDispatch> options;
    {
        // The block ends the use of this extra engine before the configuration is loaded; the
        // options live on through their own reference.
        const EngineGenerations engine(description.CreateEngine().get());
        options = engine.GetPreferences();
    }
    LoadEngineConfiguration(locally, description, options.get());
    return options;
}

void TranslationEngineSuiteOwner::SaveEngineConfiguration(
    bool locally, const TranslationEngineInfoPtr& description, IDispatch* options) {
    AttachErrorAlerter(options);
    {
        // The block closes the key and the file before the reload below opens the same location
        // again.
        std::unique_ptr<RegistryInterface> file = ConfigurationFile(locally);
        const KeyInUse key(*file);
        PersistObjectToPrefValue(options, key.get(), description.GetIDA());
    }
    // A failed look-up gives an empty ID, which matches no real one. When both conditions hold,
    // the reload goes through EnsureSuite and so starts the engine if it was not running yet.
    if (GetCurrentEngineID() == description.GetIDA() &&
        locally == GetStoreEngineConfigurationLocally()) {
        ReloadEngineConfiguration();
    }
}

void TranslationEngineSuiteOwner::CurrentEngineChanged(const TranslationEngineInfoPtr&) {
    fEngineChanged = true;
}

ComPtr<IUnknown> TranslationEngineSuiteOwner::CreateEnginePreferencesObject() {
    return TranslationEngineObjectSuite::CreatePreferencesObjectFor(GetCurrentEngineInfoPtr());
}

void TranslationEngineSuiteOwner::LoadEngineConfiguration(
    bool locally, const TranslationEngineInfoPtr& description, IDispatch* options) {
    // The catch also covers the E_UNEXPECTED that ConfigurationFile throws for an owner without a
    // file.
    try {
        std::unique_ptr<RegistryInterface> file = ConfigurationFile(locally);
        const KeyInUse key(*file);
        LoadObjectFromPrefValue(options, key.get(), description.GetIDA());
    } catch (...) {
        // Without a stored configuration the options keep their defaults.
    }
}

void TranslationEngineSuiteOwner::ReloadEngineConfiguration() {
    // May start the engine, as it goes through EnsureSuite. The stored values are then copied into
    // this same object, so whoever already holds the engine's options sees the new values.
    ComPtr<IDispatch> options = GetEnginePreferences();
    const TranslationEngineInfoPtr description = GetCurrentEngineInfoPtr();
    ComPtr<IDispatch> fresh =
        CreateOptionsWithStoredConfiguration(GetStoreEngineConfigurationLocally(), description);
    // The newer interface is asked for first; an object that offers neither is refused before
    // anything is copied.
    ComPtr<IEngineOptions> copier = options.query<IEngineOptions2>();
    if (!copier) {
        copier = options.query<IEngineOptions>();
    }
    if (!copier) {
        throw HResultException(E_NOINTERFACE);
    }
    ThrowIfFailed(copier->CopyOptionsFrom(fresh.get()));
    EngineGenerations(GetEngine().get()).SetPreferences(options.get());
    CurrentEngineChanged(description);
}

ComPtr<IDispatch> TranslationEngineSuiteOwner::GetEngine() {
    EnsureSuite();
    return GetStartedEngine();
}

ComPtr<IDispatch> TranslationEngineSuiteOwner::GetEnginePreferences() {
    EnsureSuite();
    return fSuite.GetPreferences();
}

ComPtr<IDispatch> TranslationEngineSuiteOwner::GetEngineInfo() {
    return ComPtr<IDispatch>(GetCurrentEngineInfoPtr().GetObject());
}

void TranslationEngineSuiteOwner::AdoptSuiteFor(const TranslationEngineInfoPtr& description) {
    // Keeps a running engine when the same one is adopted again. A null description skips the
    // comparison and goes on to AdoptSuite.
    if (!description.IsNull() && description.GetIDA() == GetCurrentEngineID()) {
        return;
    }
    AdoptSuite(TranslationEngineObjectSuite(description));
}

void TranslationEngineSuiteOwner::ReplaceSuiteObjects(IDispatch* engine, IDispatch* options,
                                                      IDispatch* description) {
    // Otherwise EnsureSuite could load the stored configuration over the options handed in.
    if (options != nullptr) {
        fLoadStoredConfiguration = false;
    }
    fSuite = TranslationEngineObjectSuite(engine, options, description);
    CurrentEngineChanged(GetCurrentEngineInfoPtr());
}

std::string TranslationEngineSuiteOwner::GetCurrentEngineFullName() {
    return GetPrefString(kCurrentEngineFullName);
}

void TranslationEngineSuiteOwner::SetCurrentEngineFullName(const std::string& name) {
    SetPrefString(kCurrentEngineFullName, name);
}

// Does not pass through EnsureSuite, which calls it: no name is stored and no configuration is
// loaded here.
ComPtr<IDispatch> TranslationEngineSuiteOwner::GetStartedEngine() {
    return fSuite.GetEngine();
}

TranslationEngineInfoPtr TranslationEngineSuiteOwner::GetCurrentEngineInfoPtr() {
    // With fNoAutomaticEngine the result may be a null description, so callers under that flag
    // have to check for it.
    if (!fSuite.GetEngineInfo().IsNull() || fNoAutomaticEngine) {
        return fSuite.GetEngineInfo();
    }
    std::string pair = GetCurrentLanguagePair();
    // A quiet owner neither falls back nor tells.
    bool retried = fQuiet;
    for (;;) {
        const bool usedDefault = pair.empty();
        // Stands outside the try block, so an exception from the look-up is neither retried nor
        // turned into an alert.
        const TranslationEngineInfoPtr description =
            usedDefault ? FindEngineInfoForPair(kDefaultEnginePair) : ResolveEngineForPair(pair);
        try {
            // Filled before the pair is stored, so that a CurrentEngineChanged override asking for
            // the current engine finds it instead of searching again.
            fSuite = TranslationEngineObjectSuite(description);
            SetCurrentLanguagePair(description.GetLanguagePairNameA());
            return description;
        } catch (...) {
            // A stored pair that fails is cleared and the loop runs once more with the default
            // pair. If that fails too, usedDefault is true and the alert uses the first text. The
            // stored pair is overwritten only after a success.
            if (!retried && !usedDefault && fFallBack) {
                pair.clear();
                retried = true;
                continue;
            }
            // Told once here; the standard reports show nothing more.
            if (!fQuiet) {
                AlertNoEngine(NoEngineMessage(usedDefault));
            }
            throw SilentErrorException();
        }
    }
}

void TranslationEngineSuiteOwner::EnsureSuite() {
    if (fSuite.HasEngine()) {
        return;
    }
    const TranslationEngineInfoPtr description = GetCurrentEngineInfoPtr();
    // Stored before the engine starts, so the name is kept even if the start fails.
    SetCurrentEngineFullName(description.GetIDA());
    // Must come before GetEnginePreferences, which calls EnsureSuite again: that inner call
    // returns at once only because the suite has its engine by now.
    GetStartedEngine();
    ComPtr<IDispatch> options = GetEnginePreferences();
    if (fLoadStoredConfiguration) {
        LoadEngineConfiguration(GetStoreEngineConfigurationLocally(), description, options.get());
    }
    AttachErrorAlerter(options.get());
}

void TranslationEngineSuiteOwner::AdoptSuite(const TranslationEngineObjectSuite& suite) {
    fSuite = suite;
    // If the adopted suite has no description, this looks one up by the stored pair, unless
    // fNoAutomaticEngine is set; the null check is for that case.
    const TranslationEngineInfoPtr description = GetCurrentEngineInfoPtr();
    if (!description.IsNull()) {
        SetCurrentLanguagePair(description.GetLanguagePairNameA());
        SetCurrentEngineFullName(description.GetIDA());
    }
}

std::string TranslationEngineSuiteOwner::GetCurrentEngineID() {
    // Turns failures into an empty ID for callers that only compare. An owner that is not quiet
    // may already have alerted the user by then.
    try {
        return GetCurrentEngineInfoPtr().GetIDA();
    } catch (...) {
        return {};
    }
}
