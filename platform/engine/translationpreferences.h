#pragma once
// The engine's preferences object, also its options editor: created by the
// ProgID its description names, given an options object to work on, and
// shown as a dialog. Callers use the newest generation the object offers.

#include "platform/com/interfacetable.h"

// Slots 8 and 12 to 16 are not used by the suite.
class ITranslationPreferences : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationPreferences, IDispatch,
                         "{CFF7B342-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: whether the dialog offers the named feature ("SupportHTML", ...).
    virtual HRESULT SetFeatureSupported(BSTR feature, LONG supported) = 0;
    // Slot 9: the options as edited.
    virtual HRESULT GetOptions(IDispatch** options) = 0;
    // Slot 10: the options to edit.
    virtual HRESULT SetOptions(IDispatch* options) = 0;
    // Slot 11: a modeless dialog; the notifier (IPreferencesEditorNotifier)
    // hears when it closes.
    virtual HRESULT ShowPrefsDialog(LONG parent, BSTR title, IDispatch* notifier) = 0;
};

COM_INTERFACE_TABLE(ITranslationPreferences, COM_METHOD(1, SetFeatureSupported, 2),
                    COM_METHOD(2, GetOptions, 1), COM_METHOD(3, SetOptions, 1),
                    COM_METHOD(4, ShowPrefsDialog, 3));

class ITranslationPreferences2 : public ITranslationPreferences {
public:
    DECLARE_INTERFACE_ID(ITranslationPreferences2, ITranslationPreferences,
                         "{CFF7B343-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 17 here, 18 in generation 3 and 20 in generation 4: the panel the
    // dialog opens on.
    virtual HRESULT SelectPanel(BSTR panel) = 0;
};

COM_INTERFACE_TABLE(ITranslationPreferences2, COM_METHOD(5, SelectPanel, 1));

class ITranslationPreferences3 : public ITranslationPreferences2 {
public:
    DECLARE_INTERFACE_ID(ITranslationPreferences3, ITranslationPreferences2,
                         "{CFF7B344-B5F9-449B-81DA-2C8978CB4367}");
};

COM_INTERFACE_TABLE(ITranslationPreferences3);

class ITranslationPreferences4 : public ITranslationPreferences3 {
public:
    DECLARE_INTERFACE_ID(ITranslationPreferences4, ITranslationPreferences3,
                         "{CFF7B345-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 12: modeless, with the dictionary browser to open from the dialog.
    virtual HRESULT ShowPrefsDialogWithBrowser(LONG parent, BSTR title, IDispatch* notifier,
                                               IDispatch* browser) = 0;
    // Slots 13 and 14: modal; they return when the dialog closes.
    virtual HRESULT ShowModalPrefsDialogWithBrowser(LONG parent, BSTR title,
                                                    IDispatch* browser) = 0;
    virtual HRESULT ShowModalPrefsDialog(LONG parent, BSTR title) = 0;
};

COM_INTERFACE_TABLE(ITranslationPreferences4, COM_METHOD(6, ShowPrefsDialogWithBrowser, 4),
                    COM_METHOD(7, ShowModalPrefsDialogWithBrowser, 3),
                    COM_METHOD(8, ShowModalPrefsDialog, 2));

// Served by the caller of a modeless dialog.
class IPreferencesEditorNotifier : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IPreferencesEditorNotifier, IDispatch,
                         "{CFF7B347-B5F9-449B-81DA-2C8978CB4367}");

    virtual HRESULT NoteShowPreferencesDialogFinished(IDispatch* editor) = 0;
};

COM_INTERFACE_TABLE(IPreferencesEditorNotifier,
                    COM_METHOD(1, NoteShowPreferencesDialogFinished, 1));
