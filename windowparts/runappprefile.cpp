/*
 * Keeps a program's log-on entry through the desktop autostart functions. SetRunEntry writes or
 * removes the entry for the running program, and RunEntryExists answers by trying to read its
 * command.
 */
#include "windowparts/runappprefile.h"

#include "platform/desktop/autostart.h"
#include "platform/win/module.h"

bool RunAppPrefFile::GetString(const std::string& name, std::string& command) {
    // Without an entry the caller's string is left as it was.
    std::optional<std::string> exec = AutostartEntryExec(name);
    if (!exec)
        return false;
    command = *exec;
    return true;
}

bool RunAppPrefFile::SetString(const std::string& name, const std::string& program,
                               const std::string& arguments) {
    // Only the arguments are split into words; the program path is passed whole, so blanks in it
    // do not divide it.
    return WriteAutostartEntry(name, program, SplitArgumentText(arguments));
}

bool RunAppPrefFile::DeleteValue(const std::string& name) {
    return RemoveAutostartEntry(name);
}

void SetRunEntry(const std::string& name, const std::string& arguments, bool enable) {
    RunAppPrefFile list;
    if (!enable) {
        list.DeleteValue(name);
        return;
    }
    char path[1000] = {};
    if (GetModuleFileNameA(nullptr, path, sizeof path) == 0)
        path[0] = '\0';
    list.SetString(name, path, arguments);
}

bool RunEntryExists(const std::string& name) {
    std::string command;
    return RunAppPrefFile().GetString(name, command);
}
