/*
 * Connects the search for running applications to the real desktop. The result is a set of
 * functions for reading window titles, finding an executable and reporting a warning or a failure,
 * and each does its work only when called, so the titles are those of that moment.
 */
#include "framework/localizedtext.h"
#include "platform/desktop/desktop.h"
#include "settings/addinmessages.h"
#include "settings/processsearch.h"
#include "settings/runningapplication.h"

#include <QString>

namespace {

// The desktop has no system text of its own for the failure: what failed,
// with the number of an unusable window handle.
constexpr char kWindowListUnreadable[] = "The desktop's window list cannot be read.";
constexpr DWORD kWindowListUnreadableNumber = 1400;

} // namespace

RunningApplicationSources DesktopRunningApplicationSources() {
    RunningApplicationSources sources;
    sources.windowTitles = [] {
        Desktop& desktop = Desktop::Current();
        const std::optional<std::vector<HWND>> windows = desktop.ReadWindowsInZOrder();
        // An empty optional means that the list could not be read, which differs from an empty
        // list of titles.
        if (!windows)
            return std::optional<std::vector<std::string>>();
        std::vector<std::string> titles;
        for (HWND window : *windows) {
            // Windows without facts are left out, so there can be fewer titles than windows.
            if (std::optional<WindowFacts> facts = desktop.Facts(window))
                titles.push_back(QString::fromStdU16String(facts->title).toStdString());
        }
        return std::optional(titles);
    };
    sources.findExecutable = [](const std::string& executable, bool& searched) {
        return FindRunningExecutable(executable, searched);
    };
    sources.warn = [](const std::string& message) { ShowAddinWarning(message); };
    sources.fail = [](const std::string& message) {
        ShowAddinError(message, AnsiFromUtf8(kWindowListUnreadable), kWindowListUnreadableNumber);
    };
    return sources;
}
