#pragma once
// The settings editor's About box (template 100): its icon, its name with
// the program's version, and OK.

#include "platform/ui/templatedialog.h"

class CAboutDlg : public TemplateDialog {
public:
    static constexpr int kTemplateId = 100;
    static constexpr int IDC_PROGRAM_NAME = 1002;

    explicit CAboutDlg(QWidget* parent = nullptr);

    static void RegisterTemplates();

protected:
    // The name gets " (<version>)" when the program has a version.
    bool OnInitDialog() override;
};
