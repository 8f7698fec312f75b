#pragma once
// The stand-in's preferences object, its options editor without a window:
// it takes the options to edit, "shows" its dialog by finishing at once and
// gives the options back unchanged.

#include "platform/engine/standin/standinobject.h"
#include "platform/engine/translationpreferences.h"

#include <map>
#include <mutex>
#include <string>

class PreferencesObject : public StandInObject<ITranslationPreferences4> {
public:
    HRESULT SetFeatureSupported(BSTR feature, LONG supported) override;
    HRESULT GetOptions(IDispatch** options) override;
    HRESULT SetOptions(IDispatch* options) override;
    HRESULT ShowPrefsDialog(LONG parent, BSTR title, IDispatch* notifier) override;
    HRESULT SelectPanel(BSTR panel) override;
    HRESULT ShowPrefsDialogWithBrowser(LONG parent, BSTR title, IDispatch* notifier,
                                       IDispatch* browser) override;
    HRESULT ShowModalPrefsDialogWithBrowser(LONG parent, BSTR title, IDispatch* browser) override;
    HRESULT ShowModalPrefsDialog(LONG parent, BSTR title) override;

private:
    std::mutex lock_;
    ComPtr<IDispatch> options_;
    std::map<std::u16string, LONG> features_;
    std::u16string panel_;
};
