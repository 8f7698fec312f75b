/*
 * Runs the shared preference classes against the registry: each must make its own key, write under
 * the expected path and throw when the key cannot be made. A table pairs each path with a way to
 * make its object, so a new class needs only a new row.
 */
#include "framework/commonpreffiles.h"

#include "framework/prefstesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using CommonPrefFilesTest = PrefsTest;

struct CommonFile {
    const char* path;
    // A function, not a ready object, since the key must be opened only after the test has
    // prepared the registry.
    std::function<std::unique_ptr<RegistryInterfaceOnKey>()> make;
};

const CommonFile kFiles[] = {
    {"Software\\Varnel\\Quorin\\CommonPreferences",
     [] { return std::make_unique<VrCommonPrefsFile>(); }},
    {"Software\\Varnel\\Quorin\\CommonPreferences\\Fonts",
     [] { return std::make_unique<VrPrefsFile_FontPrefs>(); }},
    {"Software\\Varnel\\Quorin\\CommonPreferences\\Translation Engine",
     [] { return std::make_unique<VrPrefsFile_TranslationEnginePrefs>(); }},
};

} // namespace

TEST_F(CommonPrefFilesTest, EachMakesItsKeyAndWritesThere) {
    for (const CommonFile& file : kFiles) {
        // Clearing the tree for each file makes it create the parent keys too, instead of finding
        // those of the file before.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
        file.make()->SetLong("Written", 1);
        DWORD type = 0;
        std::vector<BYTE> data;
        EXPECT_TRUE(read(file.path, "Written", type, data)) << file.path;
    }
}

TEST_F(CommonPrefFilesTest, ThrowsWhenTheKeyCannotBeMade) {
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software"), ERROR_SUCCESS);
    for (const CommonFile& file : kFiles)
        EXPECT_THROW(file.make(), RegistryEntryNotFound) << file.path;
    // Puts back the key deleted above, for whatever runs next.
    HKEY software = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &software, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(software);
}

TEST_F(CommonPrefFilesTest, DetachLeavesTheKeyOpenForItsOwner) {
    HKEY key = nullptr;
    {
        VrPrefsFile_FontPrefs fonts;
        // The key must outlive the object that opened it, which ends with this block.
        key = fonts.Detach();
    }
    RegistryInterfaceOnKey again(key);
    again.SetString("Japanese", "still open");
    std::string text;
    EXPECT_TRUE(VrPrefsFile_FontPrefs().GetString("Japanese", text));
    EXPECT_EQ(text, "still open");
}
