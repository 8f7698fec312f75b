#pragma once
// The quick translation window's About box: the program's name with its
// version, and a notice.

#include "platform/ui/templatedialog.h"

class CAboutDlg : public TemplateDialog {
public:
    static constexpr int kDialog = 100;
    static constexpr int kNameControl = 1002;

    explicit CAboutDlg(QWidget* parent);

protected:
    // " (" and the program's version and ")" after the name.
    bool OnInitDialog() override;
};
