/*
 * Runs the wide-character registry calls against a fresh key for each test and pins down the
 * results that callers may count on, from creating and deleting keys to access rights, value bytes
 * and the replacement of whole trees. Both suite names are aliases of one fixture, so the tests
 * share its `key_`, `path_` and static helpers but no stored state. ASSERT guards a step that
 * later lines build on, EXPECT a result that stands alone. A test that writes outside its own key
 * has to remove what it wrote.
 */
#include "platform/registry/registry.h"

#include "platform/registry/registrytesting.h"

#include <gtest/gtest.h>

using RegistryKeys = RegistryKeyTest;
using RegistryValues = RegistryKeyTest;

TEST_F(RegistryKeys, CreateMakesEveryLevelAndOpenFindsItInAnyCase) {
    HKEY made = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(key_, u"One\\Two\\Three", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &made, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(setNumber(made, u"n", 5), ERROR_SUCCESS);
    RegCloseKey(made);

    // The same path in another case must open the key made above, which the disposition shows. The
    // first handle is closed by now, so `made` can be used again.
    ASSERT_EQ(RegCreateKeyExW(key_, u"ONE\\two\\THREE", 0, nullptr, 0, KEY_READ, nullptr, &made,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(made);

    // REG_DWORD data is kept in little-endian order, so 5 reads back as the bytes 5, 0, 0, 0.
    // Neither the path nor the value name matches the case used for writing.
    EXPECT_EQ(valueAt(key_, u"one\\TWO\\three", u"N"), (std::vector<BYTE>{5, 0, 0, 0}));

    // Starts as a valid handle, so that the null check below proves that a failed open clears the
    // out-parameter.
    HKEY opened = key_;
    EXPECT_EQ(RegOpenKeyExW(key_, u"One\\Missing", 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(opened, nullptr);
}

TEST_F(RegistryKeys, EmptySubkeyNamesTheKeyItself) {
    HKEY same = nullptr;
    ASSERT_EQ(RegCreateKeyExW(key_, u"", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &same, nullptr),
              ERROR_SUCCESS);
    // Written through the handle opened with an empty name and read through one opened with a null
    // name: the value turns up only if both lead to the same key.
    ASSERT_EQ(setNumber(same, u"n", 1), ERROR_SUCCESS);
    RegCloseKey(same);
    ASSERT_EQ(RegOpenKeyExW(key_, nullptr, 0, KEY_READ, &same), ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(query(same, u"n", type, data), ERROR_SUCCESS);
    RegCloseKey(same);

    // A predefined root opened without a subkey gives back the root handle itself, so there is no
    // new handle to close.
    HKEY root = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &root), ERROR_SUCCESS);
    EXPECT_EQ(root, HKEY_CURRENT_USER);
}

TEST_F(RegistryKeys, DeleteKeyRefusesAKeyWithSubkeysAndDeleteTreeTakesAll) {
    // One call makes both levels, and only the handle of Child comes back. Parent then has a
    // subkey, which is why deleting it alone must be refused.
    RegCloseKey(create(key_, u"Parent\\Child"));
    EXPECT_EQ(RegDeleteKeyW(key_, u"Parent"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(key_, u"parent\\child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(key_, u"Parent\\Child"), ERROR_FILE_NOT_FOUND);

    // Parent outlived the deletions above, so this adds Child and Grandchild below it. The value
    // on Grandchild makes the tree delete go through a key that has content.
    HKEY child = create(key_, u"Parent\\Child\\Grandchild");
    ASSERT_EQ(setNumber(child, u"n", 1), ERROR_SUCCESS);
    RegCloseKey(child);
    EXPECT_EQ(RegDeleteTreeW(key_, u"Parent"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExW(key_, u"Parent", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    // Deleting a tree that is already gone is an error, not a silent success.
    EXPECT_EQ(RegDeleteTreeW(key_, u"Parent"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeys, DeleteTreeWithoutSubkeyEmptiesTheKeyAndKeepsIt) {
    RegCloseKey(create(key_, u"Sub"));
    ASSERT_EQ(setNumber(key_, u"n", 1), ERROR_SUCCESS);
    // A null subkey means the key behind the handle: its values and subkeys go, but the key stays.
    // The write at the end goes through the same handle and would fail if the key had been deleted
    // too.
    ASSERT_EQ(RegDeleteTreeW(key_, nullptr), ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(query(key_, u"n", type, data), ERROR_FILE_NOT_FOUND);
    char16_t name[16];
    DWORD size = 16;
    EXPECT_EQ(RegEnumKeyExW(key_, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(setNumber(key_, u"n", 2), ERROR_SUCCESS);
}

TEST_F(RegistryKeys, HandleOfADeletedKeyReportsKeyDeleted) {
    // This handle stays open while its key is deleted by name. Reading, writing and creating below
    // it must then report the deletion, not a bad handle or a missing value.
    HKEY doomed = create(key_, u"Doomed");
    ASSERT_EQ(RegDeleteKeyW(key_, u"Doomed"), ERROR_SUCCESS);
    EXPECT_EQ(setNumber(doomed, u"n", 1), ERROR_KEY_DELETED);
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(query(doomed, u"n", type, data), ERROR_KEY_DELETED);
    HKEY below = nullptr;
    EXPECT_EQ(
        RegCreateKeyExW(doomed, u"Below", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr),
        ERROR_KEY_DELETED);
    // The handle outlives its key and still has to be closed, which succeeds.
    EXPECT_EQ(RegCloseKey(doomed), ERROR_SUCCESS);
}

TEST_F(RegistryKeys, SubkeysEnumerateByUpperCaseName) {
    // Made out of order and in mixed case. Compared as ALPHA, BETA, GAMMA they come out as
    // expected below; by raw character codes "GAMMA" would come before "beta", since 'G' is 71 and
    // 'b' is 98.
    for (const char16_t* name : {u"beta", u"Alpha", u"GAMMA"})
        RegCloseKey(create(key_, name));
    std::vector<std::u16string> names;
    char16_t name[16];
    FILETIME written{};
    for (DWORD i = 0;; ++i) {
        // The size goes in as the capacity of the buffer and comes out as the length without the
        // terminator, so it is set anew for each index. After "beta" it would otherwise stay at 4.
        DWORD size = 16;
        LONG result = RegEnumKeyExW(key_, i, name, &size, nullptr, nullptr, nullptr, &written);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        EXPECT_EQ(size, std::char_traits<char16_t>::length(name));
        // The high half of a FILETIME grows by one about every seven minutes since 1601, so zero
        // would mean that no time was filled in.
        EXPECT_NE(written.dwHighDateTime, 0u);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"GAMMA"}));

    DWORD small = 5; // "Alpha" needs 6 with its terminator
    EXPECT_EQ(RegEnumKeyExW(key_, 0, name, &small, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
}

TEST_F(RegistryKeys, AccessRightsOfTheHandleAreEnforced) {
    RegCloseKey(create(key_, u"Existing"));
    HKEY reader = nullptr;
    // Opened by its full path to get a handle with read access alone; `key_` itself has full
    // access.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(setNumber(reader, u"n", 1), ERROR_ACCESS_DENIED);
    // No value "n" exists, as the write above was refused. The answer must still be the missing
    // right, not the missing value.
    EXPECT_EQ(RegDeleteValueW(reader, u"n"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExW(reader, u"New", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    // Create on a key that exists only opens it, so a read handle is enough, unlike for "New"
    // above.
    EXPECT_EQ(RegCreateKeyExW(reader, u"Existing", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(sub);
    RegCloseKey(reader);

    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_WRITE, &writer),
              ERROR_SUCCESS);
    EXPECT_EQ(setNumber(writer, u"n", 1), ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    // Write access does not bring read access with it: the value just written cannot be read back
    // through this handle.
    EXPECT_EQ(query(writer, u"n", type, data), ERROR_ACCESS_DENIED);
    ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Watching for changes needs KEY_NOTIFY, which is part of KEY_READ but not of KEY_WRITE.
    EXPECT_EQ(RegNotifyChangeKeyValue(writer, FALSE, REG_NOTIFY_CHANGE_LAST_SET, event.get(), TRUE),
              ERROR_ACCESS_DENIED);
    RegCloseKey(writer);
}

TEST_F(RegistryKeys, ClosedAndUnknownHandlesAreRefused) {
    HKEY sub = create(key_, u"Sub");
    EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
    // No key is opened between the first close and these calls, so the old handle value cannot
    // have passed to another key.
    EXPECT_EQ(RegCloseKey(sub), ERROR_INVALID_HANDLE);
    EXPECT_EQ(setNumber(sub, u"n", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(setNumber(reinterpret_cast<HKEY>(uintptr_t(0x12345)), u"n", 1), ERROR_INVALID_HANDLE);
    // Closing a predefined root counts as success, so callers need not tell roots from handles
    // they opened.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryKeys, ClassesRootIsTheMachinesSoftwareClasses) {
    // Sets the default value of the subkey and makes both levels on the way. The length argument
    // is 0, yet the whole text must be stored.
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, u".regtest\\shell", REG_SZ, u"open", 0),
              ERROR_SUCCESS);
    char16_t text[16];
    LONG size = sizeof text;
    ASSERT_EQ(
        RegQueryValueW(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.REGTEST\\Shell", text, &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"open");
    // The size counts bytes with the terminator: five units of two bytes make 10.
    EXPECT_EQ(size, LONG(sizeof u"open"));

    // A key without a default value reads as the empty text.
    size = sizeof text;
    ASSERT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, u".regtest", text, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, LONG(sizeof(char16_t)));
    EXPECT_EQ(text[0], u'\0');
    // Room for one character only. The call must fail and still set the size to the 10 bytes
    // needed.
    size = 2;
    EXPECT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, u".regtest\\shell", text, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, LONG(sizeof u"open"));

    // The user's own Software\Classes must not show a key that was written through
    // HKEY_CLASSES_ROOT.
    HKEY user = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Classes\\.regtest", 0, KEY_READ, &user),
              ERROR_FILE_NOT_FOUND);
    // This key lies outside the fixture's path, so the fixture does not remove it.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u".regtest"), ERROR_SUCCESS);
}

TEST_F(RegistryValues, KeepTheirTypeAndBytesExactly) {
    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // These are cases where tidying the data would change it: text without a terminator (6 bytes),
    // text with a NUL inside (12 bytes), a REG_DWORD of eight bytes, and empty data next to empty
    // text, which is one terminator of 2 bytes. The null name stands for the default value.
    const Case cases[] = {
        {u"text", REG_SZ, textBytes(u"Japanese")},
        {u"empty text", REG_SZ, textBytes(u"")},
        {u"unterminated", REG_SZ, bytesOf(std::u16string(u"abc"))},
        {u"embedded nul", REG_SZ, bytesOf(std::u16string(u"ab\0cd\0", 6))},
        {u"expand", REG_EXPAND_SZ, textBytes(u"%HOME%\\x")},
        {u"multi", REG_MULTI_SZ, bytesOf(std::u16string(u"a\0bc\0\0", 6))},
        {u"number", REG_DWORD, {1, 0, 0, 0}},
        {u"long number", REG_DWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {u"binary", REG_BINARY, {0, 0xFF, 0x80, 0}},
        {u"empty binary", REG_BINARY, {}},
        {nullptr, REG_SZ, textBytes(u"default")},
    };
    // All values are written before any is read, so one that overwrote another would show up.
    for (const Case& c : cases)
        ASSERT_EQ(set(key_, c.name, c.type, c.data), ERROR_SUCCESS);
    for (const Case& c : cases) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_EQ(query(key_, c.name, type, data), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }
    DWORD type = 0;
    std::vector<BYTE> data;
    // An empty name must reach the default value that was set under a null name.
    ASSERT_EQ(query(key_, u"", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, textBytes(u"default"));
}

TEST_F(RegistryValues, QuerySizesFollowTheWin32Rules) {
    ASSERT_EQ(set(key_, u"v", REG_BINARY, {1, 2, 3, 4, 5}), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call only reports type and size, and that is a success.
    EXPECT_EQ(RegQueryValueExW(key_, u"v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 5u);

    BYTE buffer[8] = {};
    // One byte too few for the five stored: the call fails but puts the needed size in place of
    // the 4.
    size = 4;
    EXPECT_EQ(RegQueryValueExW(key_, u"v", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExW(key_, u"v", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buffer[4], 5);

    // A buffer without a size is refused, since the call could not know where it ends. With
    // neither, the call just tells whether the value exists.
    EXPECT_EQ(RegQueryValueExW(key_, u"v", nullptr, nullptr, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key_, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key_, u"missing", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValues, NamesCompareWithoutCaseAndKeepTheirFirstSpellingAndPlace) {
    ASSERT_EQ(setNumber(key_, u"Second", 2), ERROR_SUCCESS);
    ASSERT_EQ(setNumber(key_, u"First", 1), ERROR_SUCCESS);
    // Matches "Second" without regard to case, so it replaces the number 2 by 3 and adds no entry.
    // The list below must have two entries, with the old spelling still at index 0.
    ASSERT_EQ(setNumber(key_, u"SECOND", 3), ERROR_SUCCESS);

    struct Entry {
        std::u16string name;
        BYTE number;
    };
    std::vector<Entry> entries;
    for (DWORD i = 0;; ++i) {
        char16_t name[16];
        DWORD nameSize = 16;
        DWORD type = 0;
        BYTE data[4];
        DWORD dataSize = 4;
        LONG result = RegEnumValueW(key_, i, name, &nameSize, nullptr, &type, data, &dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        EXPECT_EQ(type, REG_DWORD);
        entries.push_back({name, data[0]});
    }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, u"Second");
    EXPECT_EQ(entries[0].number, 3);
    EXPECT_EQ(entries[1].name, u"First");

    char16_t name[16];
    DWORD nameSize = 16;
    BYTE data[2];
    // The name fits but the four bytes of the number do not, so the error comes from the data, and
    // its size is set to 4.
    DWORD dataSize = 2;
    EXPECT_EQ(RegEnumValueW(key_, 0, name, &nameSize, nullptr, nullptr, data, &dataSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 4u);
}

TEST_F(RegistryValues, DeleteValueRemovesItOnce) {
    ASSERT_EQ(setNumber(key_, u"n", 1), ERROR_SUCCESS);
    // Deleted under another case than it was written in; the second delete below finds nothing
    // left.
    EXPECT_EQ(RegDeleteValueW(key_, u"N"), ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(query(key_, u"n", type, data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key_, u"n"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValues, HivesAreSeparate) {
    ASSERT_EQ(setNumber(key_, u"n", 1), ERROR_SUCCESS);
    HKEY machine = nullptr;
    // The same path under the machine root must not exist, though `key_` holds it under the user
    // root.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, KEY_READ, &machine),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeys, ReplaceTreePutsTheNewContentInPlaceOfTheOldOrLeavesTheOld) {
    HKEY old = create(key_, u"Section\\Old:1");
    ASSERT_EQ(setNumber(old, u"Hide", 1), ERROR_SUCCESS);
    RegCloseKey(old);
    ASSERT_EQ(setNumber(key_, u"Kept", 7), ERROR_SUCCESS);

    RegistryTree tree;
    // The fields are name, values and subkeys, in that order. The entry must be complete before it
    // is pushed, because `push_back` copies it.
    RegistryTree entry{u"New:2", {{u"Hide", REG_DWORD, {1, 0, 0, 0}}}, {}};
    entry.subkeys.push_back({u"Deeper", {{u"", REG_SZ, textBytes(u"x")}}, {}});
    tree.subkeys.push_back(entry);
    tree.values.push_back({u"Count", REG_DWORD, {1, 0, 0, 0}});
    ASSERT_EQ(RegReplaceTreeW(key_, u"Section", tree), ERROR_SUCCESS);
    // An empty result means that the value could not be read: the old subkey is gone, not merged
    // with the new ones.
    EXPECT_TRUE(valueAt(key_, u"Section\\Old:1", u"Hide").empty());
    EXPECT_EQ(valueAt(key_, u"Section\\new:2", u"hide"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(valueAt(key_, u"Section\\New:2\\Deeper", u""), textBytes(u"x"));
    EXPECT_EQ(valueAt(key_, u"Section", u"Count"), (std::vector<BYTE>{1, 0, 0, 0}));
    // This value sits on the parent of the replaced key and must be left alone.
    EXPECT_EQ(valueAt(key_, u"", u"Kept"), (std::vector<BYTE>{7, 0, 0, 0}));

    // Names that cannot stand as they are write nothing.
    const std::vector<RegistryTree> refused{
        {u"", {}, {{u"", {}, {}}}},
        {u"", {}, {{u"A\\B", {}, {}}}},
        {u"", {}, {{u"Same", {}, {}}, {u"SAME", {}, {}}}},
        {u"", {{u"v", REG_DWORD, {}}, {u"V", REG_DWORD, {}}}, {}},
    };
    // In turn: an empty subkey name, a name with a backslash, two subkeys that differ only in
    // case, and two such values. After each refusal the content put in before must still be there.
    for (const RegistryTree& bad : refused) {
        EXPECT_EQ(RegReplaceTreeW(key_, u"Section", bad), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(valueAt(key_, u"Section\\New:2", u"Hide"), (std::vector<BYTE>{1, 0, 0, 0}));
    }

    // An empty tree empties the key and keeps it; a missing key is made.
    ASSERT_EQ(RegReplaceTreeW(key_, u"Section", RegistryTree{}), ERROR_SUCCESS);
    HKEY section = nullptr;
    ASSERT_EQ(RegOpenKeyExW(key_, u"Section", 0, KEY_READ, &section), ERROR_SUCCESS);
    char16_t name[16];
    DWORD size = 16;
    EXPECT_EQ(RegEnumKeyExW(section, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(section);
    // Neither level exists yet, so both have to be made before the tree goes in.
    ASSERT_EQ(RegReplaceTreeW(key_, u"Made\\Here", tree), ERROR_SUCCESS);
    EXPECT_EQ(valueAt(key_, u"Made\\Here", u"Count"), (std::vector<BYTE>{1, 0, 0, 0}));
}
