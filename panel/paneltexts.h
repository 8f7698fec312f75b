#pragma once
// The panel's names and its dialog templates. The panel speaks Japanese
// whatever the UI language is: its templates stand under every language's
// name.

#include "platform/ui/resources.h"

#include <QString>

// The panel's display name (string resources 128 and 57346).
QString PanelDisplayName();
// The settings sheet's caption (string resource 129).
QString PanelSettingCaption();

std::string PanelTemplateName(int id);
void RegisterPanelTemplate(int id, DialogTemplate dialog);
