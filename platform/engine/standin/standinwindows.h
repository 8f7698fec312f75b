#pragma once
// The stand-in's windows: its options editor and its dictionary browser's
// window. They live in a library of their own, loaded only where a widget
// application runs on the calling thread, so that an engine loaded by a
// program without windows brings no window system with it.

#include "platform/com/dispatch.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class DictionaryBrowserView {
public:
    virtual ~DictionaryBrowserView() = default;
    virtual void ShowEntries(const std::u16string& caption, const std::u16string& word,
                             const std::u16string& pair,
                             const std::vector<std::u16string>& entries) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual LONG WindowId() = 0;
    // Deleted by the loop of the thread it belongs to.
    virtual void DeleteLater() = 0;
};

struct StandInWindows {
    // Opens the options editor over the window of this process with id
    // `parent`; false when there is none.
    bool (*showPreferences)(LONG parent, const std::u16string& title, IDispatch* options,
                            IDispatch* notifier, IDispatch* editor,
                            const std::map<std::u16string, LONG>& features,
                            const std::u16string& panel);
    std::unique_ptr<DictionaryBrowserView> (*makeDictionaryBrowser)();
};

// Null unless a widget application runs on this thread (or the library
// cannot be loaded).
const StandInWindows* StandInWindowsHere();

// The library's entry point.
extern "C" const StandInWindows* StandInWindowsTable();
