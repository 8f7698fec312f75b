#pragma once
// The dictionary browser application, a companion program of the engine
// found by the ProgID its description names; used through two interfaces,
// and like every applet through the applet interface, whose Command (slot 7)
// shows it on a word and whose GetHwnd (slot 8) gives its window: the quick
// window's look-up connection calls it there.

#include "platform/com/interfacetable.h"

// Slots 8 and 10 are not used by the suite.
class IDictionaryBrowserApp : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDictionaryBrowserApp, IDispatch,
                         "{CFF7B311-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7.
    virtual HRESULT BringForward() = 0;
    // Slot 9: the engine options whose dictionaries it browses.
    virtual HRESULT SetOptions(IDispatch* options) = 0;
    // Slot 11.
    virtual HRESULT SetCaption(BSTR caption) = 0;
};

COM_INTERFACE_TABLE(IDictionaryBrowserApp, COM_METHOD(1, BringForward, 0),
                    COM_METHOD(2, SetOptions, 1), COM_METHOD(3, SetCaption, 1));

// Slots 7, 9 to 12, 16 to 18, 20 to 36 and 38 are not used by the suite.
class IDictionaryBrowserApp2 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDictionaryBrowserApp2, IDispatch,
                         "{CFF7B312-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 8.
    virtual HRESULT SetOptions(IDispatch* options) = 0;
    // Slot 13.
    virtual HRESULT BringForward() = 0;
    // Slots 14 and 15.
    virtual HRESULT IsVisible(LONG* visible) = 0;
    virtual HRESULT Show(LONG show) = 0;
    // Slot 19: the caller's main window, 0 for none.
    virtual HRESULT SetMainWindow(LONG window) = 0;
    // Slot 37: where the browser keeps its own preferences.
    virtual HRESULT SetPreferencesLocation(BSTR maker, BSTR application, BSTR section) = 0;
    // Slot 39: adds an IUserDictionaryEntry to a user dictionary.
    virtual HRESULT AddWord(IDispatch* entry, BSTR sourceDictionary, BSTR userDictionary) = 0;
};

COM_INTERFACE_TABLE(IDictionaryBrowserApp2, COM_METHOD(1, SetOptions, 1),
                    COM_METHOD(2, BringForward, 0), COM_METHOD(3, IsVisible, 1),
                    COM_METHOD(4, Show, 1), COM_METHOD(5, SetMainWindow, 1),
                    COM_METHOD(6, SetPreferencesLocation, 3), COM_METHOD(7, AddWord, 3));
