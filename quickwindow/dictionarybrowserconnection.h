#pragma once
// The program's one connection to the engine's dictionary browser: the
// browser the current engine description names, kept supplied with the
// engine's options, started when someone asks for it and hidden when the
// window goes. Failing browser calls are thrown as HResultException.

#include "engine/translationengineinfoptr.h"
#include "platform/com/comptr.h"

#include <string>

class DictionaryBrowserConnection {
public:
    static DictionaryBrowserConnection& Instance();

    // Takes the browser's ProgID from `description` and hands the held
    // browser the options; a browser held under another ProgID is replaced
    // at once (and shown when the old one was). Creation errors pass out.
    void SetEngine(const TranslationEngineInfoPtr& description, ComPtr<IDispatch> options);
    // Creates and configures the browser when none is held; null when there
    // is no ProgID. Creation errors pass out.
    ComPtr<IDispatch> GetBrowser();
    bool IsBrowserVisible();
    // Hides and lets go of the browser; `forget` empties the ProgID too.
    void Close(bool forget);

    const std::string& GetProgID() const { return fProgID; }
    bool HoldsBrowser() const { return bool(fBrowser); }

private:
    DictionaryBrowserConnection() = default;

    ComPtr<IDispatch> fBrowser;
    std::string fProgID;
};

// A new browser object: AppletCreationError_CannotBeFound when the ProgID
// is not registered, AppletCreationError_CannotBeStarted when it does not start.
ComPtr<IDispatch> CreateDictionaryBrowser(const std::string& progId);
