#pragma once
// The class library's message box: a modal box with a text, an icon and the
// buttons the type asks for, captioned with the program's name. Its buttons
// carry the ids it answers with, so that tests press them as a user would.

#include "platform/win/wintypes.h"

#include <string>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;

// The id of the box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

// The text is 8-bit (ANSI code page). Through the application's DoMessageBox
// when there is a UiApplication, else the plain box. The id of the button
// pressed; IDCANCEL (IDNO for a box without Cancel) when the box is closed
// otherwise.
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);

// The plain box, owned by the main window when there is one.
int ShowMessageBox(const std::string& text, UINT type, const std::string& caption);
