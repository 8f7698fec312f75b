#pragma once
// The quick translation window's About box: the program's name with its
// version, and a notice.

#include "windowparts/versionaboutbox.h"

class CAboutDlg : public VersionAboutBox {
public:
    explicit CAboutDlg(QWidget* parent);
};
