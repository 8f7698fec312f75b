#pragma once
// The stand-in's dictionary browser, the applet its descriptions name: it
// has no window; it takes what it is given and tells whether it is shown.

#include "platform/engine/appletinterface.h"
#include "platform/engine/dictionarybrowser.h"
#include "platform/engine/standin/standinobject.h"

#include <atomic>

class DictionaryBrowserObject
    : public StandInObject<IDictionaryBrowserApp2, IDictionaryBrowserApp, IDravoAppletInterface> {
public:
    HRESULT BringForward() override;
    HRESULT SetOptions(IDispatch* options) override;
    HRESULT SetCaption(BSTR caption) override;
    HRESULT IsVisible(LONG* visible) override;
    HRESULT Show(LONG show) override;
    HRESULT SetMainWindow(LONG window) override;
    HRESULT SetPreferencesLocation(BSTR maker, BSTR application, BSTR section) override;
    // Takes entries that answer IUserDictionaryEntry.
    HRESULT AddWord(IDispatch* entry, BSTR sourceDictionary, BSTR userDictionary) override;

    // Shows the browser on `text` for the pair.
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override;
    // No window: 0.
    HRESULT GetHwnd(LONG* window) override;
    HRESULT Quit(LONG* result) override;

private:
    std::atomic<bool> visible_{false};
};
