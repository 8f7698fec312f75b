/*
 * Checks window titles first and processes only after a title matched, and answers true when
 * either check cannot be made.
 */
#include "settings/runningapplication.h"

bool IsApplicationRunning(const RunningApplicationSources& sources, const std::string& titleText,
                          const std::vector<std::string>& executables, const std::string& message) {
    const std::optional<std::vector<std::string>> titles = sources.windowTitles();
    if (!titles) {
        sources.fail("動作中のウィンドウを検索できません。");
        return true;
    }
    bool shown = false;
    // A plain substring test in which letter case counts; no titles at all leave `shown` false.
    for (const std::string& title : *titles)
        shown = shown || title.find(titleText) != std::string::npos;
    if (!shown)
        return false;
    for (const std::string& executable : executables) {
        bool searched = false;
        // A search that failed is treated like a hit, and the remaining names are not tried.
        if (sources.findExecutable(executable, searched) || !searched) {
            sources.warn(message);
            return true;
        }
    }
    return false;
}
