#pragma once
// The typing translator's options sheet: its hot key page.

#include "windowparts/hotkeyoptionssheet.h"

class ConfigDialog : public HotKeyOptionsSheet {
public:
    ConfigDialog(const QString& caption, QWidget* parent);

    static QString Caption();
};
