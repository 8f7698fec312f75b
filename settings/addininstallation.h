#pragma once
// What the suite's installer recorded about the word-processor add-ins,
// under HKEY_LOCAL_MACHINE\SOFTWARE\Varnel\Quorin\QnSettingsDesk: the
// ProgIDs of each Word version, of its add-in and of each Ichitaro version,
// the add-ins' files, and how the Office add-in remover is called. Read
// once; a missing value is empty, a missing key leaves everything empty.

#include "platform/win/wintypes.h"

#include <array>
#include <string>

// The Word versions in the order the page works through them.
enum WordVersion { kWord2003, kWord2002, kWord2000, kWordVersionCount };
// The Ichitaro versions 16, 15, 14 and 13, newest first.
constexpr int kTaroVersionCount = 4;
constexpr int kNewestTaroVersion = 16;

struct AddinInstallation {
    struct Word {
        // ProgID of Word's application object.
        std::string progId;
        // ProgID of the suite's add-in for it.
        std::string addinProgId;
        // File of the add-in in the add-in folder.
        std::string addinFile;
    };
    std::array<Word, kWordVersionCount> word;
    // ProgIDs of Ichitaro 16 down to 13.
    std::array<std::string, kTaroVersionCount> taroProgId;
    std::string addinFolder;
    std::string taroAddinFile;
    DWORD waitTime = 5;
    bool officeCall = true;
    std::string stopDllProgId;

    static AddinInstallation Read();
};

// "Word2003", "Word2002", "Word2000": the version's name in value names.
const char* WordVersionName(WordVersion version);
// The Ichitaro version number (16 to 13) at that place of the list.
inline int TaroVersionAt(int index) {
    return kNewestTaroVersion - index;
}

// The add-in folder and the file name, with one '/' between (a folder that
// ends with '/' or '\' has its own).
std::string AddinPath(const std::string& folder, const std::string& file);
