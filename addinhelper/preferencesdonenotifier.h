#pragma once
// Told by the engine's options editor when a modeless options dialog
// closes; passes that on to the translation helper that opened it, as long
// as the helper has not let it go.

#include "platform/com/dispatchof.h"
#include "platform/engine/translationpreferences.h"

class XlateHelper;

class PreferencesDoneNotifier : public ComObject<DispatchOf<IPreferencesEditorNotifier>> {
public:
    explicit PreferencesDoneNotifier(XlateHelper* helper) : helper_(helper) {}

    HRESULT NoteShowPreferencesDialogFinished(IDispatch* editor) override;
    // The helper no longer hears of the dialog (it dropped its engine or went away).
    void Detach() { helper_ = nullptr; }

private:
    XlateHelper* helper_;
};
