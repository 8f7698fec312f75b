#pragma once
// The stand-in's dictionary browser, the applet its descriptions name: a
// small window that lists a word's entries in the dictionaries of the
// options it was given (else the pair's system dictionary), and the writer
// of the entries added to a user dictionary file. Without a widget
// application on the calling thread it has no window.

#include "platform/com/comptr.h"
#include "platform/engine/appletinterface.h"
#include "platform/engine/dictionarybrowser.h"
#include "platform/engine/standin/standinobject.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DictionaryBrowserView;

class DictionaryBrowserObject
    : public StandInObject<IDictionaryBrowserApp2, IDictionaryBrowserApp, IDravoAppletInterface> {
public:
    DictionaryBrowserObject();
    ~DictionaryBrowserObject() override;

    HRESULT BringForward() override;
    HRESULT SetOptions(IDispatch* options) override;
    HRESULT SetCaption(BSTR caption) override;
    HRESULT IsVisible(LONG* visible) override;
    HRESULT Show(LONG show) override;
    HRESULT SetMainWindow(LONG window) override;
    HRESULT SetPreferencesLocation(BSTR maker, BSTR application, BSTR section) override;
    // Appends the stand-in's entry to the user dictionary file: E_INVALIDARG
    // for another entry, a missing word or translation, a text with a tab
    // or a line break, or a name that is not a user dictionary file;
    // E_FAIL when the file cannot be written.
    HRESULT AddWord(IDispatch* entry, BSTR sourceDictionary, BSTR userDictionary) override;

    // Looks `text` up and shows the browser on it.
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override;
    HRESULT GetHwnd(LONG* window) override;
    HRESULT Quit(LONG* result) override;

    // The last look-up: its word and one line per entry ("word\ttranslation\tpart of speech").
    std::u16string LastWord() const;
    std::vector<std::u16string> LastEntries() const;

private:
    void showWindow(bool show);

    std::atomic<bool> visible_{false};
    mutable std::mutex lock_;
    ComPtr<IDispatch> options_;
    std::u16string caption_;
    std::u16string lastWord_;
    std::vector<std::u16string> lastEntries_;
    std::unique_ptr<DictionaryBrowserView> window_;
};
