#include "platform/registry/hive.h"

#include "platform/registry/registry.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class HiveTest : public testing::Test {
protected:
    TempDir folder_{"hive-test"};
    std::filesystem::path file_ = folder_ / "user.db";

    static void setNumber(Hive& hive, int64_t key, std::u16string_view name, DWORD number) {
        ASSERT_EQ(hive.setValue(key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
                  ERROR_SUCCESS);
    }
    static int64_t makeKey(Hive& hive, std::vector<std::u16string> path) {
        int64_t key = 0;
        bool created = false;
        EXPECT_EQ(hive.createKey(Hive::kRootKey, path, key, created), ERROR_SUCCESS);
        return key;
    }
    std::vector<std::filesystem::path> damagedFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                found.push_back(entry.path());
        return found;
    }
};

} // namespace

TEST_F(HiveTest, KeepsItsContentAcrossOpenings) {
    {
        Hive hive(file_);
        setNumber(hive, makeKey(hive, {u"Software", u"Kept"}), u"n", 7);
    }
    Hive again(file_);
    int64_t key = 0;
    ASSERT_EQ(again.openKey(Hive::kRootKey, {u"SOFTWARE", u"kept"}, key), ERROR_SUCCESS);
    RegistryValue value;
    ASSERT_EQ(again.queryValue(key, u"N", value), ERROR_SUCCESS);
    EXPECT_EQ(value.type, REG_DWORD);
    EXPECT_EQ(value.data, (std::vector<BYTE>{7, 0, 0, 0}));
}

TEST_F(HiveTest, DamagedFileIsMovedAsideAndAFreshHiveMade) {
    std::string junk(8192, 'x');
    std::ofstream(file_, std::ios::binary) << junk;

    testing::internal::CaptureStderr();
    Hive hive(file_);
    std::string message = testing::internal::GetCapturedStderr();

    EXPECT_NE(message.find(file_.string()), std::string::npos) << message;
    EXPECT_NE(message.find("moved to"), std::string::npos) << message;
    auto aside = damagedFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(aside[0]), junk.size());
    setNumber(hive, makeKey(hive, {u"Fresh"}), u"n", 1);
}

TEST_F(HiveTest, FolderThatCannotBeMadeGivesAHiveInMemory) {
    std::ofstream(folder_ / "plain-file") << "not a folder";
    testing::internal::CaptureStderr();
    Hive hive(folder_ / "plain-file" / "user.db");
    std::string message = testing::internal::GetCapturedStderr();

    EXPECT_NE(message.find("in memory"), std::string::npos) << message;
    setNumber(hive, makeKey(hive, {u"Software"}), u"n", 1);
}

TEST_F(HiveTest, LogsEachChangeWithTheUpperCasePathOfItsKey) {
    Hive hive(file_);
    int64_t before = hive.lastChange();
    int64_t key = makeKey(hive, {u"Soft", u"Key"});
    setNumber(hive, key, u"v", 1);
    ASSERT_EQ(hive.deleteKey(key, false), ERROR_SUCCESS);

    auto changes = hive.changesAfter(before);
    struct Expected {
        std::u16string path;
        DWORD kinds;
        bool subtree;
    };
    const std::vector<Expected> expected = {
        {u"", REG_NOTIFY_CHANGE_NAME, false},
        {u"SOFT", REG_NOTIFY_CHANGE_NAME, false},
        {u"SOFT\\KEY", REG_NOTIFY_CHANGE_LAST_SET, false},
        {u"SOFT\\KEY", ~DWORD(0), true},
        {u"SOFT", REG_NOTIFY_CHANGE_NAME, false},
    };
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].path, expected[i].path) << i;
        EXPECT_EQ(changes[i].kinds, expected[i].kinds) << i;
        EXPECT_EQ(changes[i].subtree, expected[i].subtree) << i;
    }
    EXPECT_EQ(hive.lastChange(), changes.back().sequence);
}

TEST_F(HiveTest, LogDropsOldEntriesButKeepsTheNewest) {
    Hive hive(file_);
    int64_t key = makeKey(hive, {u"Busy"});
    for (DWORD i = 0; i < 5000; ++i)
        setNumber(hive, key, u"n", i);
    auto changes = hive.changesAfter(0);
    ASSERT_FALSE(changes.empty());
    EXPECT_GT(changes.front().sequence, 1);
    EXPECT_EQ(changes.back().sequence, hive.lastChange());
    EXPECT_GE(changes.size(), 4096u);
}
