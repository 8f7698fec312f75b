#pragma once
// The labelled toolbar with its context menu: "show labels" and
// "customise" under command ids the owner chooses (none: no menu); labels
// come from the commands' string resources.

#include "framework/cvesktoolbar2.h"

class CVeskToolBarEx : public CVeskToolBar2 {
public:
    explicit CVeskToolBarEx(QWidget* parent = nullptr);

    // Command ids of the context menu's two items; 0: no context menu.
    UINT showTextCommand = 0;
    UINT customizeCommand = 0;

    // The part after the last line feed of the command's string resource.
    std::string GetButtonText(int index) override;
    // Offers the two items at the screen point.
    virtual void ShowContextMenu(const QPoint& screenPoint);
    virtual void OnShowTextChanged(bool) {}
    virtual void OnCustomized() {}

    // Switches the labels, then tells OnShowTextChanged.
    void OnShowTextCommand();
    // The customisation dialog, then OnCustomized.
    void OnCustomizeCommand();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
