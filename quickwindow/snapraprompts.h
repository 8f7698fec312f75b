#pragma once
// The status-bar prompts and tooltips of the quick translation window's
// commands in the UI language (English, Japanese, Spanish): its own
// commands, then the standard ones. A prompt is the status line, a line
// feed, then the tooltip line.

#include "platform/win/wintypes.h"

#include <QString>

QString GetCommandPrompt(UINT id);
// Before the first line feed (all of it without one).
QString GetCommandStatusText(UINT id);
// After the first line feed; empty without one.
QString GetCommandTooltipText(UINT id);
