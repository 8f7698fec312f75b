#pragma once
// What the engine's options editor tells when its modeless dialog has
// finished: the window under it is enabled again and the wait for the
// dialog ends. While the object holds the window disabled its last release
// enables it too, so no path leaves the window dead.

#include "platform/com/dispatchof.h"
#include "platform/engine/translationpreferences.h"
#include "platform/ui/hwnd.h"

class MyNotifier : public ComObject<DispatchOf<IPreferencesEditorNotifier>> {
public:
    MyNotifier(HWND owner, bool* done) : fOwner(owner), fDone(done) {}
    ~MyNotifier() override;

    HRESULT NoteShowPreferencesDialogFinished(IDispatch* prefsEditor) override;
    void EnableOwner(bool state);
    // The waiter goes: a late notice from an editor that still holds the
    // object changes nothing of it.
    void Detach() { fDone = nullptr; }

private:
    bool fEnabled = true;
    HWND fOwner;
    bool* fDone;
};
