#pragma once
// Work in another process for the compound file tests: a forked copy of the
// test (to see what another process sees of files and locks), or a tool
// whose output is compared with ours.

#include <functional>
#include <string>
#include <vector>

// Runs `work` in a forked child and returns its result (-1 when the child
// did not end normally).
int RunInChildProcess(const std::function<int()>& work);

struct ProgramResult {
    int exitCode = -1; // -1: not started or killed
    std::string output;
};

// Runs a program found on PATH with its arguments and collects what it
// writes to standard output; standard error goes to the test's own.
ProgramResult RunProgram(const std::vector<std::string>& argv);

// True when the program is found on PATH.
bool ProgramExists(const std::string& name);
