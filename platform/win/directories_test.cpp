#include "platform/win/directories.h"
#include "platform/win/module.h"

#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(Directories, CurrentDirectoryRoundTrip) {
    char saved[4096];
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
    EXPECT_EQ(GetModuleFileNameA(nullptr, shortBuffer, sizeof shortBuffer), 4u);
    EXPECT_EQ(std::string(shortBuffer), std::string(path, 4));
}
