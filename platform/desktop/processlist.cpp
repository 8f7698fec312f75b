/*
 * Walks the numbered directories of /proc and fills in an id, a path and a name for each process.
 * The list is cleared first, so it is empty when false is returned.
 */
#include "platform/desktop/processlist.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

bool ListProcesses(std::vector<RunningProcess>& processes) {
    processes.clear();
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc", error);
    if (error)
        return false;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string id = entry.path().filename().string();
        if (id.empty() || !std::all_of(id.begin(), id.end(), ::isdigit))
            continue;
        RunningProcess process;
        process.id = pid_t(std::stol(id));
        std::error_code unreadable;
        // The link cannot be read for a kernel thread, or without the right to look into the
        // process; the error code keeps that from throwing.
        const std::filesystem::path program =
            std::filesystem::read_symlink(entry.path() / "exe", unreadable);
        if (!unreadable) {
            process.path = program.string();
            // A program replaced on disk while it runs.
            const std::string deleted = " (deleted)";
            // The kernel appends this mark to the link: "/usr/bin/foo (deleted)", 22 characters,
            // is cut by 10 to "/usr/bin/foo".
            if (process.path.size() > deleted.size() &&
                process.path.compare(process.path.size() - deleted.size(), deleted.size(),
                                     deleted) == 0)
                process.path.resize(process.path.size() - deleted.size());
            process.name = std::filesystem::path(process.path).filename().string();
        } else {
            // When the process has gone, this fails to open and the name stays empty.
            std::ifstream comm(entry.path() / "comm");
            std::getline(comm, process.name);
        }
        // A process that ended while we looked is left out.
        if (!process.name.empty())
            processes.push_back(std::move(process));
    }
    return true;
}
