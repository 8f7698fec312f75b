#pragma once
// The typing translator's About box: the program's name with its version,
// and a line about it.

#include "windowparts/versionaboutbox.h"

class CAboutDlg : public VersionAboutBox {
public:
    explicit CAboutDlg(QWidget* parent);
};
