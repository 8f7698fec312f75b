/*
 * Holds the options, features and panel chosen by the caller until a dialog is asked for, then
 * hands them to the windows layer. Those settings must therefore be made before ShowPrefsDialog.
 * lock_ guards all three, as calls may come from different threads. The modal variants show
 * nothing and report success.
 */
#include "platform/engine/standin/preferencesobject.h"

#include "platform/engine/standin/outparameters.h"
#include "platform/engine/standin/standinwindows.h"

HRESULT PreferencesObject::SetFeatureSupported(BSTR feature, LONG supported) {
    std::lock_guard guard(lock_);
    features_[std::u16string(TextOf(feature))] = supported;
    return S_OK;
}

HRESULT PreferencesObject::GetOptions(IDispatch** options) {
    std::lock_guard guard(lock_);
    return PutObject(options_, options);
}

HRESULT PreferencesObject::SetOptions(IDispatch* options) {
    std::lock_guard guard(lock_);
    options_ = options;
    return S_OK;
}

HRESULT PreferencesObject::ShowPrefsDialog(LONG parent, BSTR title, IDispatch* notifier) {
    // Without a window of ours to stand over the dialog finishes at once.
    if (const StandInWindows* windows = StandInWindowsHere()) {
        // Held only within this block: the mutex is not recursive, and the notifier called below
        // may come back into this object, for instance for GetOptions.
        std::lock_guard guard(lock_);
        if (windows->showPreferences(parent, std::u16string(TextOf(title)), options_.get(),
                                     notifier, this, features_, panel_))
            return S_OK;
    }
    auto done = ComPtr<IDispatch>(notifier).query<IPreferencesEditorNotifier>();
    // A missing notifier, or one without the interface, still counts as success.
    return done ? done->NoteShowPreferencesDialogFinished(this) : S_OK;
}

HRESULT PreferencesObject::SelectPanel(BSTR panel) {
    std::lock_guard guard(lock_);
    panel_ = TextOf(panel);
    return S_OK;
}

HRESULT PreferencesObject::ShowPrefsDialogWithBrowser(LONG parent, BSTR title, IDispatch* notifier,
                                                      IDispatch*) {
    return ShowPrefsDialog(parent, title, notifier);
}

HRESULT PreferencesObject::ShowModalPrefsDialogWithBrowser(LONG, BSTR, IDispatch*) {
    return S_OK;
}

HRESULT PreferencesObject::ShowModalPrefsDialog(LONG, BSTR) {
    return S_OK;
}
