#pragma once
// Icons one program offers others by number, as the icon resources of a
// program file are on other systems: a program's registration stores them
// under HKEY_CLASSES_ROOT\Applications\<program file name>\Icons (one PNG
// per number), and ExtractIcon reads them back by the program's path, or
// from the icons compiled into the file.

#include <QIcon>

#include <string>

// False when the icon is null or cannot be stored.
bool StoreProgramIcon(const std::u16string& programPath, int iconId, const QIcon& icon);
// Every icon stored for the program.
void RemoveProgramIcons(const std::u16string& programPath);
// The icon the program stored under the number, else the one its file
// carries (moduleicons.h); a null icon when there is neither.
QIcon ExtractIcon(const std::u16string& programPath, int iconId);
