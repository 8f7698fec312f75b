#pragma once
// Searching the running processes for a program file by its name, as the
// add-in page asks whether a word processor runs. A process whose program
// file cannot be looked into (another user's) has no name and never matches.

#include "platform/win/wintypes.h"

#include <filesystem>
#include <functional>
#include <string>

// Called with the process id, a task handle (always 0 here) and the
// program file's path (empty when unknown); false stops the enumeration.
using ProcessCallback = std::function<bool(DWORD processId, WORD task, const std::string& path)>;

// False when the processes could not be listed. `proc` is where the
// system's process list is.
bool EnumerateProcesses(const ProcessCallback& callback,
                        const std::filesystem::path& proc = "/proc");

// Whether a process runs a program file named `executable` (letter case
// aside); `searched` false when the processes could not be listed.
bool FindRunningExecutable(const std::string& executable, bool& searched,
                           const std::filesystem::path& proc = "/proc");
