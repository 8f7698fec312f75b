#pragma once
// The running processes of the machine, from /proc.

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

// False when /proc cannot be read.
bool ListProcesses(std::vector<RunningProcess>& processes);
