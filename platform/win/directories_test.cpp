/*
 * Checks the directory calls and the module-name call against the real file system, with buffers
 * that are too small on purpose and with a probe program whose file is replaced while it runs.
 */
#include "platform/win/directories.h"
#include "platform/win/module.h"

#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

TEST(Directories, CurrentDirectoryRoundTrip) {
    char saved[4096];
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    ASSERT_GT(GetCurrentDirectoryA(sizeof saved, saved), 0u);
    TempDir folder;
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
    char now[4096];
    DWORD length = GetCurrentDirectoryA(sizeof now, now);
    EXPECT_EQ(std::filesystem::canonical(now), std::filesystem::canonical(folder.path()));
    EXPECT_EQ(length, std::string(now).size());
    EXPECT_EQ(GetCurrentDirectoryA(2, now), length + 1) << "too small: the size needed";
    EXPECT_FALSE(SetCurrentDirectoryA((folder.path() / "missing").c_str()));
    ASSERT_TRUE(SetCurrentDirectoryA(saved));
}

TEST(Directories, SystemDirectoryIsTheRoot) {
    char path[16];
    EXPECT_EQ(GetSystemDirectoryA(path, sizeof path), 1u);
    EXPECT_STREQ(path, "/");
}

TEST(ModuleFileName, ThePathOfThisProgram) {
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::filesystem::path(path).filename(), "platform_win_test");
    char shortBuffer[5];
    // Five bytes hold four characters and the NUL: this call cuts the path, where
    // GetCurrentDirectoryA reports the size needed.
    EXPECT_EQ(GetModuleFileNameA(nullptr, shortBuffer, sizeof shortBuffer), 4u);
    EXPECT_EQ(std::string(shortBuffer), std::string(path, 4));
}

TEST(ModuleFileName, AProgramWhoseFileWasReplacedWhileItRunsIsNamedWhereItIsInstalled) {
    TempDir folder;
    const std::filesystem::path installed = folder.path() / "my programs" / "probe";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::copy_file(MODULE_PATH_PROBE, installed);
    const std::filesystem::path fifo = folder.path() / "go";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path said = folder.path() / "said";
    ChildProcess probe(installed.string(), {fifo.string()}, ChildProcess::Options{false, said});
    ASSERT_TRUE(probe.started());
    // Open once the probe runs and waits on it.
    const int go = open(fifo.c_str(), O_WRONLY);
    // Opening a fifo for writing alone blocks until a reader opens it, so the replacement below
    // cannot come before the probe has started.
    ASSERT_GE(go, 0);
    // An upgrade puts a new file in the old one's place.
    const std::filesystem::path upgrade = installed.string() + ".new";
    std::filesystem::copy_file(MODULE_PATH_PROBE, upgrade);
    std::filesystem::rename(upgrade, installed);
    // Nothing is written: closing the last writer is enough to give a reader end of file.
    close(go);
    ASSERT_EQ(probe.wait(), 0);
    std::stringstream path;
    path << std::ifstream(said).rdbuf();
    // On Linux, /proc/self/exe of a replaced program reads with " (deleted)" at its end, which
    // must not show here.
    EXPECT_EQ(path.str(), installed.string() + "\n");
}
