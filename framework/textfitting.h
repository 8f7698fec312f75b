#pragma once
// Shortening a path or a text so that it fits a width in a window's font.
// Texts are 8-bit in the ANSI code page; they are cut between characters,
// never inside a double-byte one.

#include <functional>
#include <string>
#include <string_view>

class QWidget;

// Measures a text in pixels.
using TextMeasure = std::function<int(const std::u16string& text)>;

// Keeps the first and the last parts of a path ("\" parts, else "//" parts,
// else "/" parts) and as many parts before the last as fit, with "..." for
// the rest.
std::u16string EllipsizePathMiddle(const TextMeasure& measure, const std::u16string& text,
                                   int maximumWidth);
// Takes characters out around an inserted "..." until the path fits; empty
// when nothing does.
std::u16string AbbreviatePathToWidth(const TextMeasure& measure, const std::u16string& path,
                                     int maximumWidth);

// In the window's font; a maximum of -1 means the client width.
std::string FitTextToWindow(const QWidget* window, std::string_view text, int maximumWidth);
// A maximum of -1 means the client width less 4.
std::string AbbreviatePathToWidth(const QWidget* window, std::string_view path, int maximumWidth);
