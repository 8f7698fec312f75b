#pragma once
// Programs started when the user logs on: XDG autostart entries, one
// desktop entry per program in $XDG_CONFIG_HOME/autostart (~/.config/autostart
// when unset), whose Exec line quotes the program and its arguments as
// desktop files want (quoted, with \, ", ` and $ escaped).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

std::filesystem::path AutostartFolder();

// The Exec value that runs `program` with `arguments`, each quoted where
// it must be and escaped as a desktop entry's string value.
std::string DesktopEntryExec(const std::string& program, const std::vector<std::string>& arguments);

// The words of an argument text, split at blanks and tabs.
std::vector<std::string> SplitArgumentText(const std::string& text);

// Writes the entry `name` (put in place whole) or removes it; false when the
// name cannot be a file name or the folder cannot be written. Removing an
// entry that does not exist succeeds.
bool WriteAutostartEntry(const std::string& name, const std::string& program,
                         const std::vector<std::string>& arguments);
bool RemoveAutostartEntry(const std::string& name);

// The Exec value of the entry `name`, as written; nothing when there is none.
std::optional<std::string> AutostartEntryExec(const std::string& name);
