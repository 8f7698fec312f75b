/*
 * Builds a pretend installation in the registry and takes it away again. The public methods write
 * keys and values that look like an installed Word, Ichitaro or add-in, and the destructor deletes
 * whole trees, so single values need no bookkeeping. Classes do need it: RegisterServer makes a
 * new CLSID at each call and notes the class keys in classKeys_ for the destructor. Entries under
 * Software\Microsoft go too, whoever wrote them, so the fixture needs a registry of the test's
 * own.
 */
#include "settings/standins/settingsfixtures.h"

#include "framework/localizedtext.h"
#include "platform/com/classesroot.h"
#include "platform/com/guid.h"
#include "platform/com/localservercommand.h"
#include "platform/registry/registry.h"
#include "settings/addinstatus.h"
#include "settings/standins/standinrecords.h"

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Indexed by WordVersion, like kWordProgIds below, so the two lists must stay in step: index 0 is
// 11.0 here and Word.Application.11 there.
constexpr const char* kOfficeVersions[kWordVersionCount] = {"11.0", "10.0", "9.0"};
constexpr const char* kWordProgIds[kWordVersionCount] = {
    "Word.Application.11", "Word.Application.10", "Word.Application.9"};

// Creates the missing parents on the path as well, and leaves a key that exists as it is. A
// failure is not reported.
void makeKey(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
}

std::u16string wide(const std::string& text) {
    return QString::fromStdString(text).toStdU16String();
}

} // namespace

// folder_ is read from files_, which therefore has to stay declared before it. classKeys_ starts
// with the add-in's ProgIDs so that they are deleted even if the add-in's own DllRegisterServer
// wrote them and RegisterServer was not called.
AddinFixture::AddinFixture()
    : folder_(files_.path().string()), classKeys_{wide(kWordAddinProgId),
                                                  wide(kWordAddinProgId) + u".1"} {
    makeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Varnel");
    ForgetStandInCalls();
}

AddinFixture::~AddinFixture() {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Varnel\\Quorin\\QnSettingsDesk");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Microsoft");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Microsoft");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSettingsDesk");
    for (const std::u16string& key : classKeys_)
        ClassesRoot::DeleteTree(key);
    ForgetStandInCalls();
    // The variable belongs to the whole process; left set, it would carry over to the next test
    // run in it.
    unsetenv("QN_OFFICE_ADDIN_REMOVER");
}

void AddinFixture::setInstallationText(const char* subKey, const std::string& name,
                                       const std::string& value) {
    HKEY key = nullptr;
    const std::string path = std::string("SOFTWARE\\Varnel\\Quorin\\QnSettingsDesk\\") + subKey;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    // RegSetValueExA takes text in the ANSI code page, and REG_SZ data counts its closing null:
    // "QnTaroAddin.tax" has 15 characters and is stored as 16 bytes.
    const std::string text = AnsiFromUtf8(value);
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD(text.size() + 1));
    RegCloseKey(key);
}

void AddinFixture::RegisterServer(const std::string& progId, const std::string& file) {
    GUID clsid{};
    CoCreateGuid(&clsid);
    const std::u16string classKey = u"CLSID\\" + GuidToString(clsid);
    ClassesRoot::WriteDefault(wide(progId) + u"\\CLSID", GuidToString(clsid));
    ClassesRoot::WriteDefault(classKey + u"\\LocalServer32", LocalServerCommand(wide(file)));
    // Noting the top keys is enough, since they are deleted with all that lies under them.
    classKeys_.push_back(wide(progId));
    classKeys_.push_back(classKey);
    if (!std::filesystem::exists(file))
        std::ofstream(file).put('\n');
}

void AddinFixture::InstallWord(WordVersion version, bool installRoot) {
    RegisterServer(kWordProgIds[version], folder_ + "/WINWORD.EXE");
    if (installRoot)
        makeKey(HKEY_LOCAL_MACHINE, std::string("Software\\Microsoft\\Office\\") +
                                        kOfficeVersions[version] + "\\Word\\InstallRoot");
    const std::string name = WordVersionName(version);
    const std::filesystem::path addin(WORD_ADDIN_STANDIN);
    setInstallationText("ProgIDInformation", name + "ProgID", kWordProgIds[version]);
    setInstallationText("ProgIDInformation", name + "AddinProgID", kWordAddinProgId);
    setInstallationText("FileInformation", name, addin.filename().string());
    setInstallationText("FileInformation", "AddinFolder", addin.parent_path().string());
}

void AddinFixture::InstallTaro(int version) {
    const std::string progId = "JXW.Application." + std::to_string(version);
    RegisterServer(progId, ICHITARO_STANDIN);
    setInstallationText("ProgIDInformation", "Taro" + std::to_string(version) + "ProgID", progId);
}

void AddinFixture::ConfigureTaroAddin() {
    setInstallationText("FileInformation", "Taro", "QnTaroAddin.tax");
}

void AddinFixture::ConfigureOffice(LONG waitTime, LONG officeCall) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                        "SOFTWARE\\Varnel\\Quorin\\QnSettingsDesk\\OfficeInformation", 0, nullptr,
                        0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "WaitTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&waitTime),
                   sizeof waitTime);
    RegSetValueExA(key, "OfficeCall", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&officeCall),
                   sizeof officeCall);
    RegCloseKey(key);
}

// Leaves three traces that belong together: the add-in's class, Word's add-in key for the user and
// the page's own record set to 1.
void AddinFixture::MarkWordRegistered(WordVersion version) {
    RegisterServer(kWordAddinProgId, WORD_ADDIN_STANDIN);
    makeKey(HKEY_CURRENT_USER,
            std::string("Software\\Microsoft\\Office\\Word\\Addins\\") + kWordAddinProgId);
    WriteInstalledRecord(WordVersionName(version), 1);
}

void AddinFixture::UseRemoverStandIn() {
    setenv("QN_OFFICE_ADDIN_REMOVER", REMOVER_STANDIN, 1);
}

std::string AddinFixture::IchitaroStandIn() {
    return ICHITARO_STANDIN;
}
