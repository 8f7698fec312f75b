/*
 * Gives each test a registry key named after its suite and test, and helpers that turn the
 * registry's buffer calls into handles and byte vectors that a test can compare. `valueAt` builds
 * on `query`, and `textBytes` on `bytesOf`. The helpers are static and use only the key passed in.
 */
#pragma once
// A fixture for tests of the registry functions: each test gets a fresh key
// of its own under HKEY_CURRENT_USER, deleted again afterwards.

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RegistryKeyTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Widens character by character, which is enough for the ASCII names that tests have as
        // C++ identifiers.
        path_ = u"Software\\RegistryTests\\" + std::u16string(name.begin(), name.end());
        // Clears what an interrupted run may have left. The result is ignored, since the key is
        // normally missing.
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        key_ = create(HKEY_CURRENT_USER, path_.c_str());
        ASSERT_NE(key_, nullptr);
    }
    void TearDown() override {
        RegCloseKey(key_);
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }

    // The caller owns the handle and must close it. A failure is recorded, but the test goes on.
    static HKEY create(HKEY parent, const char16_t* subKey, REGSAM access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // Empty data is passed as a null pointer with size 0.
    static LONG set(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
        return RegSetValueExW(key, name, 0, type, data.empty() ? nullptr : data.data(),
                              DWORD(data.size()));
    }
    static LONG setNumber(HKEY key, const char16_t* name, DWORD number) {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                              sizeof number);
    }
    // The whole value: type and bytes.
    static LONG query(HKEY key, const char16_t* name, DWORD& type, std::vector<BYTE>& data) {
        DWORD size = 0;
        // The first call fetches only the size, the second the bytes; an error in the first leaves
        // `data` as it was.
        if (LONG result = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size))
            return result;
        data.resize(size);
        LONG result = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
        data.resize(size);
        return result;
    }
    // The bytes of a value of a subkey; empty when it cannot be read.
    static std::vector<BYTE> valueAt(HKEY key, const char16_t* subKey, const char16_t* name) {
        HKEY sub = nullptr;
        std::vector<BYTE> data;
        DWORD type = 0;
        if (RegOpenKeyExW(key, subKey, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            if (query(sub, name, type, data) != ERROR_SUCCESS)
                data.clear();
            RegCloseKey(sub);
        }
        return data;
    }
    template <typename Char> static std::vector<BYTE> bytesOf(const std::basic_string<Char>& text) {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
        return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(Char));
    }
    // The bytes of a NUL-terminated text, terminator included.
    template <typename Char> static std::vector<BYTE> textBytes(const Char* text) {
        // The extra one takes in the terminator: u"x" becomes two units, or 4 bytes.
        return bytesOf(std::basic_string<Char>(text, std::char_traits<Char>::length(text) + 1));
    }

    std::u16string path_;
    HKEY key_ = nullptr;
};
