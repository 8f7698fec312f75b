#pragma once
// The chooser of language pairs that the engine chooser button and menus
// share.

#include "engine/translationengineinfoptr.h"
#include "platform/ui/hwnd.h"

#include <string>

class EngineChooser_ {
public:
    // Whoever keeps the current pair and its engine's configuration.
    class Owner {
    public:
        virtual ~Owner() = default;

        // A new options object of the description's engine with its stored configuration.
        virtual ComPtr<IDispatch>
        CreateConfiguredOptions(const TranslationEngineInfoPtr& description) = 0;
        virtual void SaveEngineConfigurationFor(const TranslationEngineInfoPtr& description,
                                                IDispatch* options) = 0;
        // Whether the user accepted the edited options.
        virtual bool EditEngineOptions(const TranslationEngineInfoPtr& description,
                                       IDispatch* options, HWND parent) = 0;
        virtual std::string GetCurrentLanguagePair() = 0;
        virtual void SetCurrentLanguagePair(const std::string& pair) = 0;
        // 0 hidden, 1 shown disabled, 2 shown enabled.
        virtual int GetPairAvailability(const std::string& sourceLanguage,
                                        const std::string& targetLanguage) = 0;
    };
};
