// What the add-in page finds on a machine, from registry fixtures with
// real files behind their paths.

#include "settings/addinstatus.h"

#include "platform/com/classesroot.h"
#include "platform/registry/registry.h"
#include "settings/standins/settingsfixtures.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>

// Covers both ways of finding the switch. A text that does not start with '/' is cut at its first
// slash, with or without a blank before it; one that does is cut at a slash after a blank. Quoted
// commands are parsed as a whole, which keeps blanks and slashes inside the path and yields
// nothing when the closing quote is missing.
TEST(ServerFile, TheProgramOfAServersCommand) {
    struct Case {
        const char* name;
        std::u16string command;
        std::string file;
    };
    const Case cases[] = {
        {"a switch after the file", u"C:\\Taro\\TARO16.EXE /Automation", "C:\\Taro\\TARO16.EXE"},
        {"a switch without a blank", u"C:\\Taro\\TARO16.EXE/Automation", "C:\\Taro\\TARO16.EXE"},
        {"blanks before the switch", u"C:\\Word\\WINWORD.EXE \t /Automation",
         "C:\\Word\\WINWORD.EXE"},
        {"a quoted path with blanks", u"\"/opt/Just System/Taro16/taro16\" /Automation",
         "/opt/Just System/Taro16/taro16"},
        {"a quoted Windows path", u"\"C:\\Program Files\\Taro\\TARO16.EXE\" /Automation",
         "C:\\Program Files\\Taro\\TARO16.EXE"},
        {"a quoted path with a slash", u"\"C:\\Program Files\\Taro/TARO16.EXE\"",
         "C:\\Program Files\\Taro/TARO16.EXE"},
        {"quotes and backslashes as the suite writes them", u"\"/opt/a \\\"b\\\\c\\\"\"",
         "/opt/a \"b\\c\""},
        {"a path of this system", u"/usr/lib/quorin/addin.so", "/usr/lib/quorin/addin.so"},
        {"a path of this system with a switch", u"/opt/taro/taro16 /Automation",
         "/opt/taro/taro16"},
        {"a library alone", u"addin.dll", "addin.dll"},
        {"nothing", u"", ""},
        {"an unended quote", u"\"/opt/taro/taro16", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ServerFileFromCommand(test.command), test.file);
    }
}

class AddinStatusTest : public testing::Test {
protected:
    // Clears the page's record and the Ichitaro flag, so the next test starts with both reading as
    // 0.
    void TearDown() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSettingsDesk");
    }
    AddinFixture fixture;
};

TEST_F(AddinStatusTest, AProgIdCountsOnlyWithItsFile) {
    fixture.RegisterServer("Fixture.Present", fixture.folder() + "/present.exe");
    fixture.RegisterServer("Fixture.Gone", fixture.folder() + "/gone.exe");
    // The class stays registered while its file disappears, which separates the file check from
    // the registry lookup.
    std::filesystem::remove(fixture.folder() + "/gone.exe");
    EXPECT_EQ(ServerFileOfProgId("Fixture.Present"), fixture.folder() + "/present.exe");
    EXPECT_EQ(ServerFileOfProgId("Fixture.Gone"), "");
    EXPECT_EQ(ServerFileOfProgId("Fixture.Unknown"), "");
    EXPECT_EQ(ServerFileOfProgId(""), "");
    // A library of an in-process class counts as well.
    ClassesRoot::WriteDefault(u"Fixture.Library\\CLSID", u"{5B1E7A3F-8C2D-4F6E-A913-2D74C05B8E61}");
    // This class has no LocalServer32 value, so the lookup has to fall back to the in-process key.
    ClassesRoot::WriteDefault(
        u"CLSID\\{5B1E7A3F-8C2D-4F6E-A913-2D74C05B8E61}\\InprocServer32",
        QString::fromStdString(fixture.folder() + "/present.exe").toStdU16String());
    EXPECT_EQ(ServerFileOfProgId("Fixture.Library"), fixture.folder() + "/present.exe");
    // Written here by hand and outside the key that TearDown deletes, so the test removes them
    // itself.
    ClassesRoot::DeleteTree(u"Fixture.Library");
    ClassesRoot::DeleteTree(u"CLSID\\{5B1E7A3F-8C2D-4F6E-A913-2D74C05B8E61}");
}

TEST_F(AddinStatusTest, WordStatusBitsPerVersion) {
    fixture.InstallWord(kWord2002);
    // Configured like the other version but without Word's InstallRoot, to show that the
    // application's server file alone does not make it installed.
    fixture.InstallWord(kWord2000, false);
    AddinInstallation installation = AddinInstallation::Read();
    EXPECT_EQ(WordStatus(installation, kWord2003), 0) << "not configured";
    EXPECT_EQ(WordStatus(installation, kWord2002), kAddinInstalled);
    EXPECT_EQ(WordStatus(installation, kWord2000), 0) << "Word 2000's InstallRoot is missing";
    // Just Word 2002 contributes a bit, so the combined status equals its own.
    EXPECT_EQ(WordStatusOfAll(installation), kAddinInstalled);

    // The installation data is not read again below: the status looks up record, class and Word's
    // key on each call, so the same object gives 7, then 5, then 1 as they change.
    fixture.MarkWordRegistered(kWord2002);
    EXPECT_EQ(WordStatus(installation, kWord2002),
              kAddinInstalled | kAddinRegistered | kAddinRecorded);
    // Word's own key gone: the page's record alone does not make it registered.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Microsoft\\Office\\Word\\Addins");
    EXPECT_EQ(WordStatus(installation, kWord2002), kAddinInstalled | kAddinRecorded);
    // With the record at 0 the add-in's class is no longer looked at, and only the installed bit
    // is left.
    WriteInstalledRecord("Word2002", 0);
    EXPECT_EQ(WordStatus(installation, kWord2002), kAddinInstalled);
}

// The first read, on an unconfigured machine, shows the defaults; the second, after the fixture
// has written its values, shows 9 and false in place of 5 and true. The path checks at the end
// show that a separator is added when the folder has none, and that a trailing slash or backslash
// is kept as it is.
TEST_F(AddinStatusTest, TheInstallationDataAndItsDefaults) {
    AddinInstallation nothing = AddinInstallation::Read();
    EXPECT_EQ(nothing.waitTime, 5u);
    EXPECT_TRUE(nothing.officeCall);
    EXPECT_EQ(nothing.addinFolder, "");
    fixture.ConfigureOffice(9, 0);
    fixture.InstallWord(kWord2003);
    const AddinInstallation read = AddinInstallation::Read();
    EXPECT_EQ(read.waitTime, 9u);
    EXPECT_FALSE(read.officeCall);
    EXPECT_EQ(read.word[kWord2003].progId, "Word.Application.11");
    EXPECT_EQ(read.word[kWord2003].addinProgId, kWordAddinProgId);
    EXPECT_EQ(AddinPath("/opt/addins", "a.so"), "/opt/addins/a.so");
    EXPECT_EQ(AddinPath("/opt/addins/", "a.so"), "/opt/addins/a.so");
    EXPECT_EQ(AddinPath("C:\\Addins\\", "a.dll"), "C:\\Addins\\a.dll");
}

// Walks the status up from 0 through 1 to 3 and checks when the record is written. Version 14 is
// installed first and 15 still wins, so the order of the ProgIDs decides, not the order of
// installation.
TEST_F(AddinStatusTest, IchitaroStatusAndTheRecordItWrites) {
    fixture.InstallTaro(14);
    fixture.InstallTaro(15);
    AddinInstallation installation = AddinInstallation::Read();
    EXPECT_EQ(MachineTaroVersion(installation), 15) << "the newest found";
    EXPECT_EQ(TaroStatus(installation, 15, true), 0) << "no add-in file configured";

    fixture.ConfigureTaroAddin();
    // Read again because the add-in's file name is part of the installation data, and the earlier
    // object still has it empty.
    installation = AddinInstallation::Read();
    EXPECT_EQ(TaroStatus(installation, 15, true), kAddinInstalled);
    HKEY flag = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSettingsDesk\\IchiTaro", 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &flag, nullptr);
    const DWORD on = 1;
    RegSetValueExA(flag, "Installed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(flag);

    // A query on the timer writes nothing; any other writes the record.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSettingsDesk\\Installed");
    EXPECT_EQ(TaroStatus(installation, 15, false), kAddinInstalled | kAddinRegistered);
    HKEY record = nullptr;
    // The open has to fail: the query with false must not even create the key.
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER,
                            "Software\\Varnel\\Quorin\\QnSettingsDesk\\Installed", 0, KEY_READ,
                            &record),
              ERROR_SUCCESS);
    // Same status as before, but now with writing allowed, so the version passed in, 15, lands in
    // the record.
    EXPECT_EQ(TaroStatus(installation, 15, true), kAddinInstalled | kAddinRegistered);
    EXPECT_EQ(ReadInstalledRecord("Taro"), 15);
}
