#pragma once
// The panel's about box (dialog 100): its name with the program's version,
// centred on the desktop; a click anywhere in it closes it.

#include "platform/ui/templatedialog.h"

class PanelAboutDlg : public TemplateDialog {
public:
    explicit PanelAboutDlg(QWidget* parent);

protected:
    bool OnInitDialog() override;
    void mousePressEvent(QMouseEvent* event) override;
};
