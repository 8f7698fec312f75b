#pragma once
// The base of every object that translates with one current engine: keeps
// the current pair and engine in the owner's preference file, builds and
// starts the engine on first use, keeps the engine's configuration in the
// shared engine preferences or in the owner's own file, and reports an
// engine that cannot be found.

#include "engine/configureenginespage.h"
#include "engine/translationengineobjectsuite.h"
#include "framework/preffile.h"

#include <memory>

// What the user is told when no engine can be had: none at all in the
// registry (`usedDefault`, no pair was chosen yet), or the chosen pair's
// engine not found or not starting. In the UI language.
std::string NoEngineMessage(bool usedDefault);
std::u16string NoEngineMessageW(bool usedDefault);

class TranslationEngineSuiteOwner : public ConfigureEnginesPage::ConfigureEnginesPageOwner {
public:
    TranslationEngineSuiteOwner() = default;
    ~TranslationEngineSuiteOwner() override = default;
    TranslationEngineSuiteOwner(const TranslationEngineSuiteOwner&) = delete;
    TranslationEngineSuiteOwner& operator=(const TranslationEngineSuiteOwner&) = delete;

    ComPtr<IDispatch> CreateConfiguredOptions(const TranslationEngineInfoPtr& description) override;
    void SaveEngineConfigurationFor(const TranslationEngineInfoPtr& description,
                                    IDispatch* options) override;
    // "CurrentLanguagePair"; empty without it or without a preference file.
    std::string GetCurrentLanguagePair() override;
    // A new pair is stored and its engine reported as changed.
    void SetCurrentLanguagePair(const std::string& pair) override;
    // "StoreEngineConfigurationLocally", written as false when missing.
    bool GetStoreEngineConfigurationLocally() override;
    // Moves the current engine's configuration to the new location.
    void SetStoreEngineConfigurationLocally(bool locally) override;
    // Through an engine of its own, which is released again.
    ComPtr<IDispatch>
    CreateOptionsWithStoredConfiguration(bool locally,
                                         const TranslationEngineInfoPtr& description) override;
    // Stores the options under the description's ID; the running engine
    // takes them when they are its own in its own location.
    void SaveEngineConfiguration(bool locally, const TranslationEngineInfoPtr& description,
                                 IDispatch* options) override;
    void CurrentEngineChanged(const TranslationEngineInfoPtr& description) override;
    virtual ComPtr<IUnknown> CreateEnginePreferencesObject();
    // A missing or unreadable configuration leaves the options as they are.
    virtual void LoadEngineConfiguration(bool locally, const TranslationEngineInfoPtr& description,
                                         IDispatch* options);
    // Gives the running engine its stored configuration again.
    virtual void ReloadEngineConfiguration();
    virtual std::unique_ptr<PrefFile> CreatePrefFile() = 0;
    virtual void AttachErrorAlerter(IDispatch* options) = 0;
    // Tells the user that no engine can be had, and why.
    virtual void AlertNoEngine(const std::string& message) = 0;
    virtual ComPtr<IDispatch> GetEngine();
    virtual ComPtr<IDispatch> GetEnginePreferences();
    virtual ComPtr<IDispatch> GetEngineInfo();
    virtual void AdoptSuiteFor(const TranslationEngineInfoPtr& description);
    // Options given: the stored configuration is no longer loaded into them.
    virtual void ReplaceSuiteObjects(IDispatch* engine, IDispatch* options, IDispatch* description);
    virtual std::string GetCurrentEngineFullName();
    virtual void SetCurrentEngineFullName(const std::string& name);
    virtual ComPtr<IDispatch> GetStartedEngine();

    // The current engine's description, found for the current pair on first
    // use (the default pair when there is none; a stored pair that fails is
    // replaced once by the default). When none can be had the user is told
    // once (unless quiet) and SilentErrorException is thrown; failures of
    // the look-up itself pass through.
    TranslationEngineInfoPtr GetCurrentEngineInfoPtr();
    void EnsureSuite();
    void AdoptSuite(const TranslationEngineObjectSuite& suite);
    // Empty when there is no current engine.
    std::string GetCurrentEngineID();
    // Null when the owner keeps no preference file.
    PrefFile* GetPrefFile();

protected:
    TranslationEngineObjectSuite fSuite;
    bool fEngineChanged = true;
    bool fQuiet = false;
    bool fNoAutomaticEngine = false;
    bool fLoadStoredConfiguration = true;
    bool fFallBack = true;

private:
    // The owner's file, or the shared engine preferences.
    std::unique_ptr<RegistryInterface> ConfigurationFile(bool locally);
    // Values of the owner's preference file: empty, or not written, without one.
    std::string GetPrefString(const char* name);
    void SetPrefString(const char* name, const std::string& text);

    std::unique_ptr<PrefFile> fPrefFile;
    bool fPrefFileMade = false;
};
