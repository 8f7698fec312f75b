#pragma once
// The class library's message box: a modal box with a text, an icon and the
// buttons the type asks for, captioned with the program's name. Its buttons
// carry the ids it answers with, so that tests press them as a user would.

#include "platform/ui/messageboxtypes.h"

#include <string>

// The id of the box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

// The text is 8-bit (ANSI code page). Through the application's DoMessageBox
// when there is a UiApplication, else the plain box. The id of the button
// pressed; IDCANCEL (IDNO for a box without Cancel) when the box is closed
// otherwise.
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);

// The plain box, owned by the main window when there is one.
int ShowMessageBox(const std::string& text, UINT type, const std::string& caption);
