/*
 * Checks that two processes can write under one key at the same time without losing each other's
 * changes. The test starts two copies of the peer program, lets them go together by making a file,
 * waits for both and then reads the result through its own handle.
 */
#include "platform/registry/registry.h"

#include "platform/registry/registrytesting.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

using RegistryTwoProcesses = RegistryKeyTest;

TEST_F(RegistryTwoProcesses, WritingTheSameKeyAtOnceLosesNothing) {
    constexpr int kWrites = 300;
    TempDir gate("registry-gate");
    std::string go = (gate / "go").string();
    std::string path(path_.begin(), path_.end());
    ChildProcess first(REGISTRY_PEER, {"write-many", path, "a", std::to_string(kWrites), go});
    ChildProcess second(REGISTRY_PEER, {"write-many", path, "b", std::to_string(kWrites), go});
    ASSERT_TRUE(first.started() && second.started());
    // Made only after both peers have started, so that their writes overlap.
    std::ofstream(go) << "go";
    ASSERT_EQ(first.wait(), 0);
    ASSERT_EQ(second.wait(), 0);

    std::set<std::u16string> values;
    for (DWORD i = 0;; ++i) {
        char16_t name[32];
        DWORD nameSize = 32;
        DWORD number = 0;
        DWORD size = sizeof number;
        if (RegEnumValueW(key_, i, name, &nameSize, nullptr, nullptr,
                          reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS)
            break;
        // Skips the one-letter prefix: the value "a17" must hold 17.
        EXPECT_EQ(std::to_string(number), std::string(name + 1, name + nameSize));
        values.insert(name);
    }
    // The prefixes keep the names apart, so 300 writes from each peer must leave 600 values. The
    // subkeys are checked below.
    EXPECT_EQ(values.size(), size_t(2 * kWrites));

    for (const char16_t* prefix : {u"a", u"b"})
        for (int i = 0; i < kWrites; ++i) {
            std::string digits = std::to_string(i);
            std::u16string name = prefix + std::u16string(digits.begin(), digits.end());
            DWORD n = DWORD(i);
            const BYTE* bytes = reinterpret_cast<const BYTE*>(&n);
            EXPECT_EQ(valueAt(key_, name.c_str(), u"n"), std::vector<BYTE>(bytes, bytes + 4));
        }
}
