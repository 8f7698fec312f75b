#pragma once
// The settings editor's About box (template 100): its icon, its name with
// the program's version, and OK.

#include "framework/programaboutbox.h"

class CAboutDlg : public ProgramAboutBox {
public:
    static constexpr int kTemplateId = 100;

    explicit CAboutDlg(QWidget* parent = nullptr);

    static void RegisterTemplates();
};
