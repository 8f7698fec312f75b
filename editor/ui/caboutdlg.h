#pragma once
// The editor's About box (template 100, one for both UI languages): the
// program's icon, its name with its version, a notice line and OK.

#include "framework/programaboutbox.h"

class CAboutDlg : public ProgramAboutBox {
public:
    static constexpr int kTemplateId = 100;

    explicit CAboutDlg(QWidget* parent = nullptr);

    static void RegisterTemplate();
};
