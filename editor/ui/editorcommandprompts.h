#pragma once
// The status-bar prompts and tooltips of the editor's commands in the UI
// language: the editor's own commands, then the standard ones.

#include "platform/win/wintypes.h"

#include <string>

// 8-bit text (ANSI code page): prompt line, line feed, tooltip line.
std::string GetEditorCommandPromptText(UINT id);
// Before the first line feed (all of it without one).
std::string GetCommandPromptLine(UINT id);
// After the first line feed; empty without one.
std::string GetCommandTooltipText(UINT id);
