#pragma once
// The editor's About box (template 100, one for both UI languages): the
// program's icon, its name with its version, a notice line and OK.

#include "platform/ui/templatedialog.h"

class CAboutDlg : public TemplateDialog {
public:
    static constexpr int kTemplateId = 100;
    static constexpr int IDC_PROGRAM_NAME = 1002;

    explicit CAboutDlg(QWidget* parent = nullptr);

    static void RegisterTemplate();

protected:
    // The name gets " (<version>)" when the program has a version.
    bool OnInitDialog() override;
};
