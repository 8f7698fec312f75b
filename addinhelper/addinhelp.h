#pragma once
// Which help file of an add-in may be shown: a file that lies inside the
// add-in folder (after every link and ".." is resolved), that is not a
// program and is no desktop launcher. Help files name their folders with
// backslashes or slashes.

#include <QString>

#include <optional>
#include <string>

// The file's path on disk; nothing when it may not be shown.
std::optional<QString> ResolveAddinHelpFile(const std::u16string& addinFolder,
                                            const std::u16string& helpFile);
