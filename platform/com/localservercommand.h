#pragma once
// The command line of a local server as LocalServer32 holds it: the
// program's path in double quotes (a '"' or '\' in it after a '\'; any
// other '\' stands for itself, as in a Windows path), then
// the arguments, if any, separated by blanks. A value that does not start
// with a quote is one path as a whole, blanks and all: a program is never
// looked for at a prefix of its path.

#include <QString>
#include <QStringList>

#include <string>

// The quoted form of `programPath`.
std::u16string LocalServerCommand(const std::u16string& programPath);

// The program and arguments of `command`; false when it names no program.
bool ParseLocalServerCommand(const std::u16string& command, QString& program,
                             QStringList& arguments);
