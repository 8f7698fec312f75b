#include "platform/desktop/desktop.h"
#include "settings/addinmessages.h"
#include "settings/processsearch.h"
#include "settings/runningapplication.h"

#include <QString>

RunningApplicationSources DesktopRunningApplicationSources() {
    RunningApplicationSources sources;
    sources.windowTitles = [] {
        std::vector<std::string> titles;
        Desktop& desktop = Desktop::Current();
        for (HWND window : desktop.WindowsInZOrder()) {
            if (std::optional<WindowFacts> facts = desktop.Facts(window))
                titles.push_back(QString::fromStdU16String(facts->title).toStdString());
        }
        return titles;
    };
    sources.findExecutable = [](const std::string& executable, bool& searched) {
        return FindRunningExecutable(executable, searched);
    };
    sources.warn = [](const std::string& message) { ShowAddinWarning(message); };
    return sources;
}
