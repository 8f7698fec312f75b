#pragma once
// Starting a program of its own (not a child that this program must wait
// for) and giving it a moment to take its arguments in.

#include "platform/win/wintypes.h"

#include <string>
#include <vector>

struct ProgramStartFailure {
    // The system's words for it, and a Win32 error number.
    std::string text;
    DWORD number = 0;
};

// Starts `program` (a path, 8-bit in the ANSI code page) with `arguments`
// in a session of its own, then waits until it ends or `waitMs` pass.
// False, with why, when it did not start.
bool StartProgramBriefly(const std::string& program, const std::vector<std::string>& arguments,
                         int waitMs, ProgramStartFailure& failure);
