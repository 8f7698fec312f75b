#pragma once
// The editor's application preferences sheet (command Application Options):
// a General page and an Alerts page of check boxes, each bound to a value
// of the editor's preference file.

#include "framework/propertypagebase.h"
#include "framework/propertysheetbase.h"

// Template 212: scrolling to the sentence being translated, printing a header.
class GeneralPanelOptionsPage : public PropertyPageBase {
public:
    static constexpr int kTemplateId = 212;
    static constexpr int IDC_SCROLL_TO_TRANSLATION = 1101;
    static constexpr int IDC_PRINT_HEADER = 1102;

    GeneralPanelOptionsPage();

protected:
    void LoadFromPrefs() override;
    void SaveToPrefs() override;
};

// Template 206: the alerts the user may switch off.
class AlertsOptionsPage : public PropertyPage {
public:
    static constexpr int kTemplateId = 206;

    AlertsOptionsPage();

    // The page's check boxes with their values, top to bottom.
    struct Box {
        int id;
        const char* valueName;
    };
    static const Box kBoxes[6];

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

class AppPrefsDlg : public PropertySheetBase {
public:
    explicit AppPrefsDlg(QWidget* parent);
    ~AppPrefsDlg() override;

    // The two pages' templates in both UI languages; once.
    static void RegisterTemplates();

private:
    GeneralPanelOptionsPage* general_;
    AlertsOptionsPage* alerts_;
};
