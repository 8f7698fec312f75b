/*
 * Checks that a preference file makes its key path, finds the key again after it was deleted or
 * its handle closed, and shares values with other objects of the same location. The tests go
 * around the file with direct registry calls, both to disturb its key and to see what really got
 * stored. The fixture clears the maker's keys before and after each test.
 */
#include "framework/preffile.h"

#include "framework/prefstesting.h"

#include <gtest/gtest.h>

using PrefFileTest = PrefsTest;

TEST_F(PrefFileTest, SetLocationMakesTheWholePath) {
    PrefFile file;
    file.SetLocation("Varnel", "QnTwinEdit", "Application Preferences");
    EXPECT_TRUE(keyExists("Software\\Varnel\\Quorin\\QnTwinEdit\\Application Preferences"));
    HKEY application = file.OpenApplicationKey();
    ASSERT_NE(application, nullptr);
    HKEY section = nullptr;
    // Opened in lower case on purpose: registry key names are matched without regard to case.
    EXPECT_EQ(RegOpenKeyExA(application, "application preferences", 0, KEY_READ, &section),
              ERROR_SUCCESS);
    RegCloseKey(section);
    // The handle from OpenApplicationKey belongs to the caller, so the test closes it.
    RegCloseKey(application);
}

TEST_F(PrefFileTest, EveryAccessMakesTheKeyAgainWhenItIsGone) {
    PrefFile file;
    file.SetLocation("Varnel", "QnSnapra", "QnSnapra Preferences");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
    // The file still holds a handle to the deleted key, so this write has to notice that and make
    // the path anew.
    file.SetLong("UseHotKey", 1);
    LONG value = 0;
    EXPECT_TRUE(file.GetLong("UseHotKey", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(keyExists("Software\\Varnel\\Quorin\\QnSnapra\\QnSnapra Preferences"));
}

TEST_F(PrefFileTest, AKeyDeletedAndMadeAgainElsewhereIsFoundAgain) {
    PrefFile file;
    file.SetLocation("Varnel", "QnDock", "Panel");
    file.SetLong("Width", 1);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
    // The path exists again, but as a new key that the file's old handle does not refer to. Only
    // reopening can give the 2, stored as the little-endian bytes 2, 0, 0, 0.
    plant("Software\\Varnel\\Quorin\\QnDock\\Panel", "Width", REG_DWORD, {2, 0, 0, 0});
    LONG width = 0;
    EXPECT_TRUE(file.GetLong("Width", width));
    EXPECT_EQ(width, 2);

    // A handle closed behind its back is opened again too.
    RegCloseKey(file.OpenKey());
    file.SetLong("Width", 3);
    std::vector<BYTE> data;
    DWORD type = 0;
    // Read past the PrefFile, so the 3 is known to be in the registry itself.
    ASSERT_TRUE(read("Software\\Varnel\\Quorin\\QnDock\\Panel", "Width", type, data));
    EXPECT_EQ(data, (std::vector<BYTE>{3, 0, 0, 0}));
}

TEST_F(PrefFileTest, TwoFilesOfOneLocationSeeEachOthersWrites) {
    PrefFile first;
    PrefFile second;
    first.SetLocation("Varnel", "QnDock", "Panel");
    second.SetLocation("Varnel", "QnDock", "Panel");
    first.SetString("Group", "Tools");
    std::string group;
    // The second file was opened before the write, so it must read the registry and not a copy of
    // its own.
    EXPECT_TRUE(second.GetString("Group", group));
    EXPECT_EQ(group, "Tools");
}

TEST_F(PrefFileTest, EmptySectionIsTheApplicationKeyItself) {
    PrefFile file;
    file.SetLocation("Varnel", "QnKeyra", "");
    file.SetLong("Resident", 1);
    DWORD type = 0;
    std::vector<BYTE> data;
    // The value is looked up directly under the application, with no section level in the path.
    EXPECT_TRUE(read("Software\\Varnel\\Quorin\\QnKeyra", "Resident", type, data));
}
