#pragma once
// The width a text takes in the font of a window.

#include <string_view>

class QWidget;

// 8-bit text is in the ANSI code page.
int GetTextWidth(const QWidget* window, std::string_view text);
int GetTextWidth(const QWidget* window, std::u16string_view text);
