#pragma once
// The frame of every document window inside the editor's main frame: the
// first window opened while none is active fills the main frame; becoming
// active or inactive is told to the editor's document.

#include "platform/ui/mdichildwnd.h"

class ChildFrame : public MDIChildWnd {
public:
    ChildFrame() = default;

    void InitialUpdateFrame(Document* document, bool makeVisible) override;
    void ActivateFrame() override;
    void OnMDIActivate(bool activate) override;

private:
    // Shows the window: the first opened while none is active fills the
    // main frame, and so does one opened while the active one fills it; the
    // others show at their own size.
    void ShowFillingMainFrame();

    bool shown_ = false;
};
