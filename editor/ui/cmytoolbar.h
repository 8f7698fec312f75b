#pragma once
// The editor's main toolbar: fixed Japanese labels under its buttons, the
// buttons it shows by default, tooltips whether labels show or not, help on
// customising, and its button set and label switch kept in the editor's
// preference file.

#include "framework/cvesktoolbarex.h"
#include "platform/ui/resources.h"

class CMyToolBar : public CVeskToolBarEx {
public:
    explicit CMyToolBar(QWidget* parent = nullptr);

    // The toolbar resource the editor registers (174): its buttons with
    // their pictures.
    static ToolBarTemplate ToolBarResource();
    // The fixed label of a command; empty for a command without one.
    static std::string LabelOf(UINT command);
    // Whether the bar shows the command's button by default.
    static bool ShownByDefault(UINT command);

    // The base's loading, then the default buttons (ResetButtons).
    bool LoadToolBarEx(int resourceId) override;
    // The fixed labels, whatever the UI language.
    std::string GetButtonText(int index) override;
    // Separators, buttons without a label, and the labelled buttons shown by
    // default, in the saved order.
    void ResetButtons() override;
    // Tooltips stay on with labels shown.
    void SetShowText(bool show) override;
    // Opens toolbar.hlp beside the program.
    void OnHelp() override;

    // The button set from the value of that name and "ShowLabel".
    void RestoreToolBarState(const std::string& valueName);
    void SaveToolBarState(const std::string& valueName);
};
