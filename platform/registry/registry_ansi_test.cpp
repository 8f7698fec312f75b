/*
 * Checks the A forms of the registry functions against the W side of the same keys: names and data
 * written through one are read through the other, so that a wrong conversion cannot cancel itself
 * out. The byte literals are Shift-JIS, so the fixture insists on code page 932 before anything
 * else. Text types must change encoding and size on the way, while binary data must not change at
 * all.
 */
#include "platform/registry/registry.h"

#include "platform/registry/registrytesting.h"
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

namespace {

// Shift-JIS, the ANSI code page of the tests.
const char kNihon[] = "\x93\xfa\x96\x7b";          // 日本
const char kTesuto[] = "\x83\x65\x83\x58\x83\x67"; // テスト

class RegistryAnsi : public RegistryKeyTest {
protected:
    void SetUp() override {
        // Under another code page the literals would stand for other characters, so the test stops
        // before the base fixture sets anything up.
        ASSERT_EQ(GetACP(), 932u);
        RegistryKeyTest::SetUp();
    }
};

} // namespace

TEST_F(RegistryAnsi, NamesAreConvertedWithTheAnsiCodePage) {
    HKEY narrow = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(key_, kNihon, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &narrow, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(narrow);
    HKEY wide = nullptr;
    // Opening by the UTF-16 name shows that the characters were stored, not the ANSI bytes widened
    // one by one.
    ASSERT_EQ(RegOpenKeyExW(key_, u"\u65e5\u672c", 0, KEY_READ, &wide), ERROR_SUCCESS);
    RegCloseKey(wide);

    ASSERT_EQ(setNumber(key_, u"\u30c6\u30b9\u30c8", 1), ERROR_SUCCESS);
    char name[16];
    DWORD size = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(key_, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), kNihon);
    // Two characters of two bytes each; the terminator is not counted.
    EXPECT_EQ(size, 4u);
    size = sizeof name;
    ASSERT_EQ(RegEnumValueA(key_, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), kTesuto);
    size = 6; // one short of the terminator
    EXPECT_EQ(RegEnumValueA(key_, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    EXPECT_EQ(RegDeleteValueA(key_, kTesuto), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(key_, kNihon), ERROR_SUCCESS);
}

TEST_F(RegistryAnsi, TextDataIsStoredAsUtf16AndReadBackInTheCodePage) {
    struct Case {
        DWORD type;
        std::string ansi;
        std::u16string wide;
    };
    // Lengths are given so that embedded and final NULs stay part of the data. The REG_MULTI_SZ
    // case shrinks from 6 bytes to 5 characters because \x93\xfa is a single one.
    const Case cases[] = {
        {REG_SZ, std::string(kTesuto, 7), std::u16string(u"\u30c6\u30b9\u30c8", 4)},
        {REG_EXPAND_SZ, std::string("%A%\0", 4), std::u16string(u"%A%", 4)},
        {REG_MULTI_SZ, std::string("a\0\x93\xfa\0\0", 6), std::u16string(u"a\0\u65e5\0\0", 5)},
        // Not even a NUL, as a damaged registry may hold.
        {REG_SZ, std::string(), std::u16string()},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RegSetValueExA(key_, "v", 0, c.type, reinterpret_cast<const BYTE*>(c.ansi.data()),
                                 DWORD(c.ansi.size())),
                  ERROR_SUCCESS);
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_EQ(query(key_, u"v", type, data), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, bytesOf(c.wide));

        DWORD size = 0;
        ASSERT_EQ(RegQueryValueExA(key_, "V", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        // The size query has to report the narrowed size, 7 for the first case although 8 bytes
        // are stored.
        EXPECT_EQ(size, c.ansi.size());
        std::string read(size, '\0');
        ASSERT_EQ(RegQueryValueExA(key_, "v", nullptr, &type, reinterpret_cast<BYTE*>(read.data()),
                                   &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(read, c.ansi);
    }
}

TEST_F(RegistryAnsi, BinaryDataPassesUnchanged) {
    // The first two bytes would be one character if taken for text, so a conversion by mistake
    // would show.
    const BYTE bytes[] = {0x93, 0xfa, 0x00, 0x80};
    ASSERT_EQ(RegSetValueExA(key_, "b", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(query(key_, u"b", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, std::vector<BYTE>(bytes, bytes + sizeof bytes));
}

TEST_F(RegistryAnsi, DefaultValueOfASubkey) {
    std::string sub = "Doc\\" + std::string(kNihon);
    ASSERT_EQ(RegSetValueA(key_, sub.c_str(), REG_SZ, kTesuto, 0), ERROR_SUCCESS);
    char text[16];
    LONG size = sizeof text;
    ASSERT_EQ(RegQueryValueA(key_, sub.c_str(), text, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(text), kTesuto);
    EXPECT_EQ(size, 7);
    size = sizeof text;
    // A missing subkey is an error, unlike a missing default value in a subkey that exists.
    EXPECT_EQ(RegQueryValueA(key_, "Missing", text, &size), ERROR_FILE_NOT_FOUND);
}
