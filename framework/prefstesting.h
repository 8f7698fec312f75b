#pragma once
// A fixture for the preference tests: every test starts without the maker's
// keys (each test program has registry files of its own).

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PrefsTest : public testing::Test {
protected:
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel"); }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel"); }

    // Writes a value straight into a key of HKEY_CURRENT_USER, made when missing.
    static void plant(const std::string& path, const char* name, DWORD type,
                      const std::vector<BYTE>& data) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, name, 0, type, data.data(), DWORD(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // The type and bytes of a value; false when it cannot be read.
    static bool read(const std::string& path, const char* name, DWORD& type,
                     std::vector<BYTE>& data) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        DWORD size = 0;
        bool ok = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
        data.resize(size);
        ok = ok && RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    static bool keyExists(const std::string& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
};
