#pragma once
// The translation windows' about box, template 100 with its Japanese
// caption: the program's icon, its display name followed by its version, a
// line about the program, and OK.

#include "framework/programaboutbox.h"

#include <QString>

class VersionAboutBox : public ProgramAboutBox {
public:
    static constexpr int kDialog = 100;

    // `name`: the display name (8-bit); `icon`: the program's icon resource.
    VersionAboutBox(QWidget* parent, const char* name, const QString& notice, int icon);
};
