#pragma once
// The status-bar prompts and tooltips of the class library's standard
// commands (New, Open, Copy, the window commands ...) in the UI language.
// A prompt text is the prompt line, a line feed, then the tooltip line.

#include "platform/win/wintypes.h"

#include <string>

// 8-bit text (ANSI code page). An id of no standard command gives its
// string resource, or the empty text.
std::string GetCommandPromptText(UINT id);

// The part of a prompt text before its first line feed (all of it without one).
std::string PromptLineOf(const std::string& text);
// The part after its first line feed; empty without one.
std::string TooltipLineOf(const std::string& text);
