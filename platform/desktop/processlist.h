#pragma once
// The running processes of the machine, from /proc.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

struct RunningProcess {
    pid_t id = 0;
    // The program file's full path; empty when the process may not be
    // looked into (another user's) or has none (a kernel thread).
    std::string path;
    // The program's name: the file name of its path, else the kernel's
    // short name of the process.
    std::string name;
};

// False when /proc (or the folder given in its place) cannot be read.
bool ListProcesses(std::vector<RunningProcess>& processes,
                   const std::filesystem::path& proc = "/proc");

// Whether the process holds the controlling side of a pseudo-terminal: a
// terminal emulator, whose keys reach the programs running in it (Ctrl+C
// interrupts them). False for a process that may not be looked into.
bool ProcessHoldsTerminal(pid_t id);
