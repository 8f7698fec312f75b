#pragma once
// What a page that configures engines needs of the owner of the current
// engine.

#include "engine/enginechooser_.h"

class ConfigureEnginesPage {
public:
    class ConfigureEnginesPageOwner : public EngineChooser_::Owner {
    public:
        // Every pair is offered enabled.
        int GetPairAvailability(const std::string&, const std::string&) override { return 2; }
        virtual bool GetStoreEngineConfigurationLocally() = 0;
        virtual void SetStoreEngineConfigurationLocally(bool locally) = 0;
        // `locally`: the owner's preference file rather than the shared engine preferences.
        virtual ComPtr<IDispatch>
        CreateOptionsWithStoredConfiguration(bool locally,
                                             const TranslationEngineInfoPtr& description) = 0;
        virtual void SaveEngineConfiguration(bool locally,
                                             const TranslationEngineInfoPtr& description,
                                             IDispatch* options) = 0;
        virtual void CurrentEngineChanged(const TranslationEngineInfoPtr& description) = 0;
    };
};
