#pragma once
// Alerts: modal message dialogs built from the alert templates of the UI
// language, titled with the program's name, whose texts carry the
// placeholders ^0 and ^1.

#include "platform/ui/hwnd.h"

#include <string>

// "%d+%d*%d" of (id, UI language, 10000).
std::string AlertTemplateName(int id);

// The alert that shows one error text whole ("^0").
constexpr int kErrorAlert = 304;

// The id of the button that ended the alert; IDCANCEL (2) for the id -1,
// for a template the UI language lacks, and when showing failed (after the
// exclamation beep). The keyboard focus returns to where it was.
int ShowAlert(int id, const std::string& argument0 = {}, const std::string& argument1 = {});
// Owned by `owner`; null: the main window while it is shown, else none.
int ShowAlertEx(int id, HWND owner, const std::string& argument0 = {},
                const std::string& argument1 = {});
// The same with UTF-16 texts, for texts the ANSI code page cannot hold.
int ShowAlertW(int id, const std::u16string& argument0 = {}, const std::u16string& argument1 = {});
int ShowAlertExW(int id, HWND owner, const std::u16string& argument0 = {},
                 const std::u16string& argument1 = {});

// Replaces every "^0" by a0, then every "^1" by a1, "^2" by a2 and "^3" by
// a3, each pass over the result of the one before; a placeholder that an
// argument brings in is not replaced by that same argument again.
std::string FormatAlertText(const std::string& text, const std::string& a0,
                            const std::string& a1 = {}, const std::string& a2 = {},
                            const std::string& a3 = {});
