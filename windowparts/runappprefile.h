#pragma once
// The user's log-on start list, where the translation windows put
// themselves while resident: one desktop autostart entry per program,
// named by its program key, that runs the program with its arguments.

#include <string>

class RunAppPrefFile {
public:
    // The command the entry `name` runs (its Exec line); false without one.
    bool GetString(const std::string& name, std::string& command);
    // The entry runs `program` with the words of `arguments`.
    bool SetString(const std::string& name, const std::string& program,
                   const std::string& arguments);
    // Removing an entry that does not exist succeeds.
    bool DeleteValue(const std::string& name);
};

// Writes the entry `name` for this program with `arguments` (enable), or
// removes it.
void SetRunEntry(const std::string& name, const std::string& arguments, bool enable);
bool RunEntryExists(const std::string& name);
