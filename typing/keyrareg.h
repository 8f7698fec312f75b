#pragma once
// The typing translator's button in the operation panel, which its
// registration writes (its Info0 record in the panel's component list), and
// the program's icon the button shows.

#include "framework/panelcomponents.h"

#include <QIcon>

PanelComponent KeyraPanelComponent();

QIcon KeyraProgramIcon();
// Makes the icon the program's icon resource, for the registration to store.
void RegisterKeyraIcon();
