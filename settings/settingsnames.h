#pragma once
// The settings editor's names: its display name in the UI language and the
// caption of its sheet (8-bit, ANSI code page).

#include <string>

// "Varnel Ryx Shared Options Editor" or "Varnel Ryx 共通環境設定".
std::string SettingsDisplayName();
