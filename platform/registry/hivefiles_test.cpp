/*
 * Checks the paths LocateHiveFiles picks for a given environment and machine folder, and that the
 * per-user machine hive is copied once and then kept. The fixture answers variable lookups from a
 * map, so the process's own environment plays no part, and its temporary folder gives both a
 * machine folder that can be made and one that cannot. The path tests compare names without
 * opening a hive, while the last test works on real hive files.
 */
#include "platform/registry/hivefiles.h"

#include "platform/registry/hive.h"
#include "platform/registry/registry.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

class HiveFilesTest : public testing::Test {
protected:
    TempDir folder_{"hivefiles-test"};
    std::map<std::string, std::string> variables_;

    HiveFiles locate(const std::filesystem::path& machineFolder) {
        return LocateHiveFiles(
            [this](const char* name) {
                auto found = variables_.find(name);
                // The pointer leads into the map's own string, so it holds as long as that entry
                // is not changed.
                return found == variables_.end() ? nullptr : found->second.c_str();
            },
            machineFolder);
    }
    // A folder that cannot be made: its parent is a plain file.
    std::filesystem::path unwritableFolder() {
        // Permission bits would not stop a test run by root; a plain file in the path does.
        std::ofstream(folder_ / "plain-file") << "x";
        return folder_ / "plain-file" / "registry";
    }
};

} // namespace

TEST_F(HiveFilesTest, OverrideFolderHoldsBothHives) {
    variables_ = {{"QN_REGISTRY_DIR", "/tmp/reg"}, {"XDG_CONFIG_HOME", "/xdg"}};
    // The machine folder is unwritable on purpose: if it were considered before the override,
    // machineOriginal would be set.
    HiveFiles files = locate(unwritableFolder());
    EXPECT_EQ(files.currentUser, "/tmp/reg/user.db");
    EXPECT_EQ(files.localMachine, "/tmp/reg/machine.db");
    EXPECT_TRUE(files.machineOriginal.empty());
}

TEST_F(HiveFilesTest, UserHiveFollowsXdgAndMachineHiveItsFolder) {
    variables_ = {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}};
    // This folder does not exist yet; locating makes it, and so finds it writable.
    HiveFiles files = locate(folder_ / "machine");
    EXPECT_EQ(files.currentUser, "/xdg/quorin/registry/user.db");
    EXPECT_EQ(files.localMachine, folder_ / "machine" / "machine.db");
    EXPECT_TRUE(files.machineOriginal.empty());

    // Replacing the whole map drops XDG_CONFIG_HOME, which leaves HOME to decide.
    variables_ = {{"HOME", "/home/u"}};
    EXPECT_EQ(locate(folder_ / "machine").currentUser, "/home/u/.config/quorin/registry/user.db");
}

TEST_F(HiveFilesTest, UnwritableMachineFolderGivesAPerUserCopy) {
    variables_ = {{"XDG_CONFIG_HOME", "/xdg"}};
    std::filesystem::path machine = unwritableFolder();
    HiveFiles files = locate(machine);
    EXPECT_EQ(files.localMachine, "/xdg/quorin/registry/machine.db");
    EXPECT_EQ(files.machineOriginal, machine / "machine.db");
}

TEST_F(HiveFilesTest, CopyStartsWithTheMachinesContentAndIsMadeOnce) {
    std::filesystem::path original = folder_ / "machine" / "machine.db";
    std::filesystem::path copy = folder_ / "user" / "machine.db";
    int64_t key = 0;
    bool created = false;
    {
        // The inner scope closes the machine hive before it is copied.
        Hive machine(original);
        ASSERT_EQ(machine.createKey(Hive::kRootKey, {u"Software", u"Installed"}, key, created),
                  ERROR_SUCCESS);
    }
    ASSERT_TRUE(MakeHiveCopy(original, copy));
    {
        Hive copied(copy);
        EXPECT_EQ(copied.openKey(Hive::kRootKey, {u"Software", u"Installed"}, key), ERROR_SUCCESS);
        ASSERT_EQ(copied.createKey(Hive::kRootKey, {u"Mine"}, key, created), ERROR_SUCCESS);
    }
    // The original has no "Mine" key, so finding it below proves that this second call did not
    // copy again.
    ASSERT_TRUE(MakeHiveCopy(original, copy));
    Hive kept(copy);
    EXPECT_EQ(kept.openKey(Hive::kRootKey, {u"Mine"}, key), ERROR_SUCCESS);
}
