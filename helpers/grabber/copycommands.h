#pragma once
// The copy commands of particular applications: a table in the registry
// (HKEY_CLASSES_ROOT\Software\Varnel\Quorin\QnGrabber) matched against a
// window's class name and title, and two built-in rules. A window whose
// rule gives a command is sent the desktop's second copy key as well.

#include "platform/desktop/desktop.h"

#include <string>

inline constexpr char16_t kWindowClassCopyCommands[] = u"WindowClassCopyCommands";
inline constexpr char16_t kWindowNameCopyCommands[] = u"WindowNameCopyCommands";

// The command of the first value "CopyCommand<n>" whose text (before its
// last ':') occurs in `text`; 0 when none does or the subkey is missing.
int LookupCopyCommand(const std::u16string& subkey, const std::u16string& text);

// The window's command: the built-in rules, then the class table, then the
// title table; 0 for an Outlook window whose focus is a Word editor.
int CopyCommandFor(Desktop& desktop, HWND window);

// The table the grabber registers, and its removal.
void WriteDefaultCopyCommands();
void RemoveCopyCommands();
