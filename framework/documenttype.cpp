/*
 * Registers a document type in two places: the registry's class keys first, then the desktop's own
 * files. The extension is handed over only after the ProgID's keys exist, and the decision to take
 * it also decides whether the desktop entry becomes the default.
 */
#include "framework/documenttype.h"

#include "framework/alerts.h"
#include "framework/applicationinfo.h"
#include "framework/apptemplatecommandline.h"
#include "framework/desktopassociation.h"
#include "framework/localizedtext.h"
#include "platform/registry/registry.h"
#include "platform/win/module.h"

#include <cstring>

namespace {

// Mode 1 has no constant: it matches none of the tests below, so only a free or already owned
// extension is taken.
constexpr int kAskWhenTaken = 2;
constexpr int kTakeAlways = 0;
constexpr int kFromCommandLine = 3;
constexpr int kAnswerYes = 1;

// A missing key and an empty value both read as an empty string.
std::string readDefault(const std::string& key) {
    char text[520] = {};
    LONG size = sizeof text;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size) != ERROR_SUCCESS)
        return {};
    return std::string(text, strnlen(text, sizeof text));
}

// A value that holds the text already is left alone: every start registers
// again, and a write costs a commit to the hive file.
void setDefault(const std::string& key, const std::string& text) {
    // Empty text is written each time, because reading cannot tell it from a missing key.
    if (!text.empty() && readDefault(key) == text)
        return;
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, text.c_str(), DWORD(text.size()));
}

bool userTakesExtension(const std::string& displayName) {
    std::string question = ByUILanguage(
        "'%s' files are already registered to another application. Would you like to launch "
        "'%s' when these files are opened?",
        "'%s' ファイルはすでに別アプリケーションに登録されています。これらのファイルを開くとき、"
        "同時に '%s' も起動しますか？");
    std::string appName =
        ApplicationInfo::Get() ? ApplicationInfo::Get()->GetAppName() : std::string();
    return ShowAlert(310, FillFormat(question, {displayName, appName})) == kAnswerYes;
}

} // namespace

void RegisterDocumentType(const std::string& progId, const std::string& displayName,
                          const std::string& extension, int iconId, int mode) {
    if (mode == kFromCommandLine)
        mode = AppTemplateCommandLine().HasSwitch("RegServer") ? kTakeAlways : kAskWhenTaken;
    char path[4096] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string program = path;
    setDefault(progId, displayName);
    // The minus sign marks a resource ID rather than a position: icon 129 is written as -129 after
    // the quoted path.
    setDefault(progId + "\\DefaultIcon", "\"" + program + "\",-" + std::to_string(iconId));
    setDefault(progId + "\\shell\\open\\command", "\"" + program + "\" \"%1\"");

    std::string owner = readDefault(extension);
    // The question comes last, so the user is asked only when another ProgID holds the extension.
    bool take = owner.empty() || owner == progId || mode == kTakeAlways ||
                (mode == kAskWhenTaken && userTakesExtension(displayName));
    if (take)
        setDefault(extension, progId);
    WriteDesktopAssociation(progId, displayName, extension, program, take);
}
