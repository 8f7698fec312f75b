/*
 * Turns registry entries and files on disk into the status bits of the add-in page. A ProgID is
 * followed to its class, from there to the server's command, and the command is cut down to a file
 * that must exist; the Word and Ichitaro queries build on that lookup. Nothing is cached: the
 * queries read the registry afresh, while the ProgIDs and add-in names come from the installation
 * data the caller passes in. The state shared between calls is the page's record under the user's
 * settings, which TaroStatus may also rewrite.
 */
#include "settings/addinstatus.h"

#include "framework/textconversions.h"
#include "framework/preffile.h"
#include "framework/registryinterfaceonkey.h"
#include "platform/com/classesroot.h"
#include "platform/com/localservercommand.h"
#include "platform/ui/qtext.h"

#include <QFileInfo>

namespace {

// Word's own keys, per version.
constexpr const char* kInstallRoots[kWordVersionCount] = {
    "Software\\Microsoft\\Office\\11.0\\Word\\InstallRoot",
    "Software\\Microsoft\\Office\\10.0\\Word\\InstallRoot",
    "Software\\Microsoft\\Office\\9.0\\Word\\InstallRoot"};
// Ends in a backslash because the add-in's ProgID is appended directly.
constexpr char kWordAddins[] = "Software\\Microsoft\\Office\\Word\\Addins\\";

constexpr char kSettingsKey[] = "Software\\Varnel\\Quorin\\QnSettingsDesk\\";

// Any failure gives null, so a missing key and one that may not be read look the same to the
// callers.
HKEY openForReading(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool keyOpens(HKEY root, const std::string& path) {
    return RegistryInterfaceOnKey(openForReading(root, path)).OpenKey() != nullptr;
}

// A DWORD of the settings editor's own keys, read without making the key; 0
// when missing.
LONG readSettingsValue(const char* section, const char* name) {
    LONG value = 0;
    RegistryInterfaceOnKey(openForReading(HKEY_CURRENT_USER, kSettingsKey + std::string(section)))
        .GetLong(name, value);
    return value;
}

} // namespace

std::string ServerFileFromCommand(const std::u16string& command) {
    if (!command.empty() && command.front() == u'"') {
        QString program;
        QStringList arguments;
        if (!ParseLocalServerCommand(command, program, arguments))
            return {};
        return AnsiFromQString(program);
    }
    // npos stands for "no switch found" and makes substr keep the whole text.
    size_t cut = std::u16string::npos;
    if (!command.empty() && command.front() != u'/') {
        cut = command.find(u'/');
    } else {
        // In a path that starts with '/', slashes are separators, so a switch must follow a blank.
        // In "/opt/taro/taro16 /Automation" the cut falls at 17, and trimming the blank leaves 16
        // characters. Starting at 1 keeps at - 1 in range; an empty command skips the loop.
        for (size_t at = 1; at < command.size(); ++at) {
            if (command[at] == u'/' && (command[at - 1] == u' ' || command[at - 1] == u'\t')) {
                cut = at;
                break;
            }
        }
    }
    std::u16string file = command.substr(0, cut);
    while (!file.empty() && (file.back() == u' ' || file.back() == u'\t'))
        file.pop_back();
    return WideToMultiByte(file);
}

std::string ServerFileOfProgId(const std::string& progId) {
    if (progId.empty())
        return {};
    const auto clsid = ClassesRoot::ReadDefault(MultiByteToWide(progId) + u"\\CLSID");
    if (!clsid || clsid->empty())
        return {};
    const std::u16string classKey = u"CLSID\\" + *clsid;
    auto command = ClassesRoot::ReadDefault(classKey + u"\\LocalServer32");
    if (!command)
        command = ClassesRoot::ReadDefault(classKey + u"\\InprocServer32");
    // The in-process key is a fallback for a missing LocalServer32 value, not for one whose file
    // is gone.
    if (!command)
        return {};
    const std::string file = ServerFileFromCommand(*command);
    if (file.empty() || !QFileInfo::exists(QStringFromAnsi(file)))
        return {};
    return file;
}

LONG ReadInstalledRecord(const std::string& name) {
    return readSettingsValue("Installed", name.c_str());
}

void WriteInstalledRecord(const std::string& name, LONG value) {
    PrefFile record;
    record.SetLocation("Varnel", "QnSettingsDesk", "Installed");
    record.SetLong(name, value);
}

int WordStatus(const AddinInstallation& installation, WordVersion version) {
    const AddinInstallation::Word& word = installation.word[size_t(version)];
    int status = 0;
    if (!word.addinFile.empty() && !ServerFileOfProgId(word.progId).empty() &&
        keyOpens(HKEY_LOCAL_MACHINE, kInstallRoots[version]))
        status |= kAddinInstalled;
    // The registered bit is tested inside this branch, so it never appears without the recorded
    // bit. Word's key missing on an installed, recorded version gives 1 + 4 = 5.
    if (ReadInstalledRecord(WordVersionName(version)) != 0 &&
        !ServerFileOfProgId(word.addinProgId).empty()) {
        status |= kAddinRecorded;
        if (keyOpens(HKEY_CURRENT_USER, kWordAddins + word.addinProgId))
            status |= kAddinRegistered;
    }
    return status;
}

// The bits may stem from different versions: one installed and another recorded together look like
// a single version with both.
int WordStatusOfAll(const AddinInstallation& installation) {
    int status = 0;
    for (int version = 0; version < kWordVersionCount; ++version)
        status |= WordStatus(installation, WordVersion(version));
    return status;
}

int MachineTaroVersion(const AddinInstallation& installation) {
    for (int index = 0; index < kTaroVersionCount; ++index) {
        if (!ServerFileOfProgId(installation.taroProgId[size_t(index)]).empty())
            return TaroVersionAt(index);
    }
    return 0;
}

int TaroStatus(const AddinInstallation& installation, int machineVersion, bool writeRecord) {
    int status = 0;
    if (!installation.taroAddinFile.empty() && MachineTaroVersion(installation) != 0)
        status |= kAddinInstalled;
    // The add-in's flag counts only while application and add-in file are there; a leftover flag
    // gives 0.
    if ((status & kAddinInstalled) && readSettingsValue("IchiTaro", "Installed") != 0)
        status |= kAddinRegistered;
    // Any status short of both bits resets the record to 0, so callers that merely poll pass
    // false.
    if (writeRecord)
        WriteInstalledRecord("Taro",
                             status == (kAddinInstalled | kAddinRegistered) ? machineVersion : 0);
    return status;
}
