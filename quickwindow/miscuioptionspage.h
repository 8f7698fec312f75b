/*
 * Declares a property page that gives its base class only a template number, so RegisterTemplates
 * must have run before the page's controls are built.
 */
#pragma once
// The quick window's "Miscellaneous" options: floating, fixed position,
// which panes, menu bar and status bar.

#include "framework/propertypagebase.h"

class MiscUIOptionsPage : public PropertyPageBase {
public:
    static constexpr int kTemplateId = 206;
    // These numbers need to be unique only within this page, since controls are looked up from the
    // page. The status bar comes before the menu bar here but after it in the table of boxes.
    static constexpr int IDC_FLOATS = 1101;
    static constexpr int IDC_PINNED = 1102;
    static constexpr int IDC_SHOW_SOURCE = 1103;
    static constexpr int IDC_SIDE_BY_SIDE = 1104;
    static constexpr int IDC_EVEN_SPLIT = 1105;
    static constexpr int IDC_STATUS_BAR = 1106;
    static constexpr int IDC_MENU_BAR = 1107;

    MiscUIOptionsPage() : PropertyPageBase(kTemplateId) {}
    static void RegisterTemplates();

protected:
    void LoadFromPrefs() override;
    void SaveToPrefs() override;
    void UpdateControlStates() override;
    bool OnCommand(int id) override;
};
