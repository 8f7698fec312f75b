#pragma once
// The machine as the add-in page's tests need it: word processors and their
// add-ins installed (registry entries as their installers make them, with
// real files behind the paths), the suite's installation data, and the
// stand-ins of the outside pieces. Everything goes when the fixture does.

#include "platform/testing/tempdir.h"
#include "settings/addininstallation.h"

#include <string>
#include <vector>

// The ProgID of the Word add-in stand-in's class.
inline constexpr char kWordAddinProgId[] = "QnWordAddin.Connect";

class AddinFixture {
public:
    AddinFixture();
    ~AddinFixture();
    AddinFixture(const AddinFixture&) = delete;
    AddinFixture& operator=(const AddinFixture&) = delete;

    // The version's Word (its application class and program file, and its
    // InstallRoot key unless told otherwise) and the suite's data for its
    // add-in, which is the Word add-in stand-in.
    void InstallWord(WordVersion version, bool installRoot = true);
    // Ichitaro of that version (16 to 13): the Ichitaro stand-in's program.
    void InstallTaro(int version);
    // The suite's add-in file name for Ichitaro.
    void ConfigureTaroAddin();
    // "OfficeInformation": the remover's wait time and whether it is called.
    void ConfigureOffice(LONG waitTime, LONG officeCall);
    // A COM server whose file exists, under `progId`.
    void RegisterServer(const std::string& progId, const std::string& file);
    // The page's record and the add-ins' own flags as a registration left them.
    void MarkWordRegistered(WordVersion version);

    const std::string& folder() const { return folder_; }

    // The Office add-in remover's stand-in is the page's remover.
    static void UseRemoverStandIn();
    static std::string IchitaroStandIn();

private:
    void setInstallationText(const char* subKey, const std::string& name, const std::string& value);

    TempDir files_{"settings-addins"};
    std::string folder_;
    std::vector<std::u16string> classKeys_;
};
