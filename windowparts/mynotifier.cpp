/*
 * Enables the owner window, then raises the waiter's flag if one is still attached, once the
 * options dialog finishes.
 */
#include "windowparts/mynotifier.h"

#include "platform/ui/windowops.h"

MyNotifier::~MyNotifier() {
    EnableOwner(true);
}

HRESULT MyNotifier::NoteShowPreferencesDialogFinished(IDispatch*) {
    EnableOwner(true);
    if (fDone)
        *fDone = true;
    return S_OK;
}

void MyNotifier::EnableOwner(bool state) {
    // A repeated state makes no window call.
    if (state == fEnabled)
        return;
    if (fOwner)
        EnableWindow(fOwner, state ? TRUE : FALSE);
    fEnabled = state;
}
