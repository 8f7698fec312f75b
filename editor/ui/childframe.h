#pragma once
// The frame of every document window inside the editor's main frame: the
// first window opened while none is active fills the main frame; becoming
// active or inactive is told to the editor's document.

#include "platform/ui/mdichildwnd.h"

class ChildFrame : public MDIChildWnd {
public:
    ChildFrame() = default;

    void ActivateFrame() override;
    void OnMDIActivate(bool activate) override;

private:
    bool shown_ = false;
};
