/*
 * Runs the search against process lists built in a temporary folder, and once against the
 * machine's own. The first two tests fill a FakeProc and pass its proc() to the functions, so
 * their results do not depend on what happens to run. Between them the tests cover matching by
 * name, a full and a stopped enumeration, and a list that cannot be read.
 */
#include "settings/processsearch.h"

#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// A process list of the test's own: numbered folders whose "exe" links to
// a program file, or that have only the kernel's short name.
class FakeProc {
public:
    // With `programExists` false the link is made all the same, but it leads to no file.
    void process(int id, const std::string& program, bool programExists = true) {
        const std::filesystem::path folder = proc() / std::to_string(id);
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = files_ / program;
        if (programExists)
            std::ofstream(file).put('\n');
        std::filesystem::create_symlink(file, folder / "exe");
        // Cut to 15 characters, as the kernel cuts a process's short name.
        std::ofstream(folder / "comm") << program.substr(0, 15) << "\n";
    }
    // Another user's process: its program cannot be looked into.
    void hidden(int id, const std::string& shortName) {
        const std::filesystem::path folder = proc() / std::to_string(id);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "comm") << shortName << "\n";
    }
    std::filesystem::path proc() const { return root_ / "proc"; }

private:
    TempDir root_{"fake-proc"};
    // Program files lie in the temporary folder itself, beside "proc". This initializer reads
    // root_, so root_ must stay declared before it.
    std::filesystem::path files_ = root_.path();
};

} // namespace

TEST(ProcessSearch, FindsAProgramByItsFileNameInAnyCase) {
    FakeProc fake;
    fake.process(101, "WINWORD.EXE");
    fake.process(102, "Taro16.exe");
    fake.process(103, "gone.exe", false);
    fake.hidden(104, "TARO15.EXE");
    // A folder whose name is not a number, as the real /proc has too.
    std::filesystem::create_directories(fake.proc() / "self");
    struct Case {
        const char* executable;
        bool found;
    };
    // GONE.EXE is not found because its link leads nowhere, TARO15.EXE because a hidden process
    // has only its short name, and WINWORD because the whole file name must match, extension
    // included.
    const Case cases[] = {{"WINWORD.EXE", true}, {"winword.exe", true}, {"TARO16.EXE", true},
                          {"GONE.EXE", false},   {"TARO15.EXE", false}, {"TARO14.EXE", false},
                          {"WINWORD", false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.executable);
        bool searched = false;
        EXPECT_EQ(FindRunningExecutable(test.executable, searched, fake.proc()), test.found);
        EXPECT_TRUE(searched);
    }
}

TEST(ProcessSearch, EveryProcessIsSeenAndUnknownProgramsHaveNoPath) {
    FakeProc fake;
    for (int id = 1; id <= 300; ++id)
        fake.process(id, "program" + std::to_string(id));
    fake.hidden(1000, "service");
    std::vector<std::string> paths;
    ASSERT_TRUE(EnumerateProcesses(
        [&](DWORD, WORD task, const std::string& path) {
            EXPECT_EQ(task, 0);
            paths.push_back(path);
            return true;
        },
        fake.proc()));
    // 300 linked programs and the hidden one, which alone has an empty path.
    EXPECT_EQ(paths.size(), 301u);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string()), 1);

    int calls = 0;
    // The fifth call raises `calls` to 5 and returns false, so a sixth would show as 6.
    EnumerateProcesses([&](DWORD, WORD, const std::string&) { return ++calls < 5; }, fake.proc());
    EXPECT_EQ(calls, 5) << "the callback stops the enumeration";
}

TEST(ProcessSearch, ASearchThatCannotRunFindsNothing) {
    // Starts as true, so that the check below proves it was set to false.
    bool searched = true;
    EXPECT_FALSE(FindRunningExecutable("WINWORD.EXE", searched, "/nonexistent/proc"));
    EXPECT_FALSE(searched);
}

TEST(ProcessSearch, FindsThisTestOnTheMachinesOwnList) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    bool searched = false;
    EXPECT_TRUE(FindRunningExecutable(self, searched));
    EXPECT_TRUE(searched);
    EXPECT_FALSE(FindRunningExecutable("NO-SUCH-PROGRAM.EXE", searched));
    EXPECT_TRUE(searched);
}
