#pragma once
// Whether a word processor runs, before the add-in page changes its add-in:
// none runs while no top-level window's title holds the application's
// text; otherwise the running processes are searched for its program file,
// and when it is found or the search cannot run the user is told (with
// `message`) to close it first. When the windows cannot be read the user is
// told so, and it counts as running.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RunningApplicationSources {
    // The titles of the desktop's top-level windows (UTF-8); nothing when
    // they cannot be read.
    std::function<std::optional<std::vector<std::string>>()> windowTitles;
    // Whether a process runs the file of that name; `searched` false when
    // the processes could not be searched.
    std::function<bool(const std::string& executable, bool& searched)> findExecutable;
    // Shows a warning (UTF-8).
    std::function<void(const std::string& message)> warn;
    // Shows the failure to read the windows, with the system's reason.
    std::function<void(const std::string& message)> fail;
};

// The desktop's windows and processes, and the page's warning box.
RunningApplicationSources DesktopRunningApplicationSources();

// `executables` are searched in turn; the first found (or a search that
// cannot run) counts. All texts are UTF-8.
bool IsApplicationRunning(const RunningApplicationSources& sources, const std::string& titleText,
                          const std::vector<std::string>& executables, const std::string& message);
