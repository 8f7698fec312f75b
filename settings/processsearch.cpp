/*
 * Lists processes through a callback and builds the name search on top of it: file names are
 * gathered first and compared in upper case once the listing has ended.
 */
#include "settings/processsearch.h"

#include "platform/desktop/processlist.h"

#include <QString>

#include <vector>

bool EnumerateProcesses(const ProcessCallback& callback, const std::filesystem::path& proc) {
    std::vector<RunningProcess> processes;
    if (!ListProcesses(processes, proc))
        return false;
    for (const RunningProcess& process : processes) {
        if (!callback(DWORD(process.id), 0, process.path))
            break;
    }
    // A callback that stops early still counts as success; false is kept for a list that could not
    // be read.
    return true;
}

bool FindRunningExecutable(const std::string& executable, bool& searched,
                           const std::filesystem::path& proc) {
    std::vector<std::string> names;
    searched = EnumerateProcesses(
        [&names](DWORD, WORD, const std::string& path) {
            // The overload with an error code does not throw for a path that cannot be examined;
            // such a path counts as absent.
            std::error_code missing;
            if (!path.empty() && std::filesystem::exists(path, missing))
                names.push_back(std::filesystem::path(path).filename().string());
            return true;
        },
        proc);
    if (!searched)
        return false;
    const QString wanted = QString::fromLocal8Bit(executable.c_str()).toUpper();
    for (const std::string& name : names) {
        if (QString::fromLocal8Bit(name.c_str()).toUpper() == wanted)
            return true;
    }
    return false;
}
