/*
 * Exercises StorageFile on real files in a temporary folder: error codes, locks within and between
 * processes, replacement and change detection. Before each test the fixture creates a file holding
 * "old" and lets its StorageFile go. Replace runs the steps of a save, and EntriesIn shows whether
 * a temporary file stayed behind, since the folder should then hold one entry.
 */
#include "platform/storage/storagefile.h"

#include "platform/storage/testprocess.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace {

std::vector<BYTE> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

size_t EntriesIn(const std::filesystem::path& folder) {
    return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Saves `bytes` in the file's place, as a commit does.
HRESULT Replace(StorageFile& file, const std::vector<BYTE>& bytes) {
    std::unique_ptr<PendingFile> pending;
    HRESULT hr = file.MakePending(&pending);
    if (SUCCEEDED(hr))
        hr = pending->WriteAt(0, bytes);
    if (SUCCEEDED(hr))
        hr = file.Replace(*pending);
    return hr;
}

// Reads through the held handle rather than the path, so it shows whether handle_ moved to the new
// file after a Replace.
std::vector<BYTE> ReadAll(const StorageFile& file) {
    std::vector<BYTE> bytes(file.Size());
    EXPECT_EQ(file.handle()->ReadAt(0, bytes.data(), bytes.size()), S_OK);
    return bytes;
}

class StorageFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<StorageFile> file;
        ASSERT_EQ(StorageFile::Create(path_, Bytes("old"), FileLock::None, &file), S_OK);
    }

    TempDir dir_;
    std::filesystem::path path_ = dir_ / "file.twk";
};

TEST_F(StorageFileTest, CreateRefusesATakenPath) {
    std::unique_ptr<StorageFile> file;
    EXPECT_EQ(StorageFile::Create(path_, Bytes("new"), FileLock::Exclusive, &file),
              STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(Contents(path_), "old");
    EXPECT_EQ(EntriesIn(dir_.path()), 1u);
}

TEST_F(StorageFileTest, OpenErrors) {
    std::unique_ptr<StorageFile> file;
    EXPECT_EQ(StorageFile::Open(dir_ / "missing", false, FileLock::None, &file),
              STG_E_FILENOTFOUND);
    EXPECT_EQ(StorageFile::Open(dir_ / "no" / "file", false, FileLock::None, &file),
              STG_E_PATHNOTFOUND);
    EXPECT_EQ(StorageFile::Open(dir_.path(), false, FileLock::None, &file), STG_E_ACCESSDENIED);
    // Without O_NONBLOCK, opening a pipe that has no writer would wait for one and hang the test.
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(StorageFile::Open(dir_ / "pipe", false, FileLock::None, &file), STG_E_ACCESSDENIED);
}

struct LockCase {
    FileLock first;
    FileLock second;
    HRESULT expected;
};

// flock locks belong to the opening, not to the process, so two openings in one process conflict
// just as two processes do.
TEST_F(StorageFileTest, LocksOfTwoOpenings) {
    const LockCase cases[] = {
        {FileLock::Exclusive, FileLock::Exclusive, STG_E_LOCKVIOLATION},
        {FileLock::Exclusive, FileLock::Shared, STG_E_LOCKVIOLATION},
        {FileLock::Shared, FileLock::Exclusive, STG_E_LOCKVIOLATION},
        {FileLock::Shared, FileLock::Shared, S_OK},
        {FileLock::Exclusive, FileLock::None, S_OK},
        {FileLock::None, FileLock::Exclusive, S_OK},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(int(c.first) * 10 + int(c.second));
        std::unique_ptr<StorageFile> first, second;
        ASSERT_EQ(StorageFile::Open(path_, true, c.first, &first), S_OK);
        EXPECT_EQ(StorageFile::Open(path_, false, c.second, &second), c.expected);
        // Must go before the child runs: in the None and Exclusive case it holds the lock itself,
        // and the child would be refused instead of getting S_OK.
        second.reset();
        // In another process too.
        EXPECT_EQ(RunInChildProcess([&] {
                      std::unique_ptr<StorageFile> other;
                      return StorageFile::Open(path_, false, c.second, &other) == c.expected;
                  }),
                  1);
    }
}

TEST_F(StorageFileTest, ReplaceKeepsPermissionsAndTheLock) {
    std::filesystem::permissions(path_, std::filesystem::perms(0640));
    std::unique_ptr<StorageFile> file;
    ASSERT_EQ(StorageFile::Open(path_, true, FileLock::Exclusive, &file), S_OK);
    ASSERT_EQ(Replace(*file, Bytes("new contents")), S_OK);
    EXPECT_EQ(Contents(path_), "new contents");
    EXPECT_EQ(std::filesystem::status(path_).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(EntriesIn(dir_.path()), 1u);
    EXPECT_TRUE(file->IsCurrent());
    // The lock was first taken on the replaced inode, so a refusal here shows that the new file
    // carries one too.
    EXPECT_EQ(RunInChildProcess([&] {
                  std::unique_ptr<StorageFile> other;
                  return StorageFile::Open(path_, false, FileLock::Shared, &other) ==
                         STG_E_LOCKVIOLATION;
              }),
              1);
    EXPECT_EQ(ReadAll(*file), Bytes("new contents"));
}

TEST_F(StorageFileTest, FailedReplaceLeavesTheOldFile) {
    std::unique_ptr<StorageFile> file;
    ASSERT_EQ(StorageFile::Open(path_, true, FileLock::Exclusive, &file), S_OK);
    // The file size limit makes the write of the new file fail half way.
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which ends the process by default; when it is
    // ignored, the write fails with EFBIG instead. Of the 100000 bytes at most 4096 fit.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    HRESULT hr = Replace(*file, std::vector<BYTE>(100000, 'x'));
    // Both settings are put back before the checks, as they hold for the whole process and could
    // also cut off the test's own output.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(hr, STG_E_MEDIUMFULL);
    EXPECT_EQ(Contents(path_), "old");
    EXPECT_EQ(EntriesIn(dir_.path()), 1u);
    EXPECT_TRUE(file->IsCurrent());
}

TEST_F(StorageFileTest, ReplaceThroughASymbolicLinkKeepsTheLink) {
    std::filesystem::path link = dir_ / "link.twk";
    std::filesystem::create_symlink(path_, link);
    std::unique_ptr<StorageFile> file;
    // Open resolves the link to path_, so the rename lands on the target; renaming over the link
    // itself would turn it into a plain file.
    ASSERT_EQ(StorageFile::Open(link, true, FileLock::Exclusive, &file), S_OK);
    ASSERT_EQ(Replace(*file, Bytes("new")), S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Contents(path_), "new");
}

TEST_F(StorageFileTest, NotCurrentAfterAChangeBehindItsBack) {
    std::unique_ptr<StorageFile> file;
    ASSERT_EQ(StorageFile::Open(path_, true, FileLock::Exclusive, &file), S_OK);
    EXPECT_TRUE(file->IsCurrent());
    // The stream is a temporary that closes at the end of the statement, so the size has gone from
    // 3 to 7 bytes before IsCurrent looks.
    std::ofstream(path_, std::ios::app) << "more";
    EXPECT_FALSE(file->IsCurrent());
    // Replace does not ask IsCurrent, so it succeeds over the changed file and records the new one
    // as current.
    ASSERT_EQ(Replace(*file, Bytes("ours")), S_OK);
    EXPECT_TRUE(file->IsCurrent());
    std::ofstream(dir_ / "other") << "theirs";
    // Now the path names another inode while handle_ still has ours.
    std::filesystem::rename(dir_ / "other", path_);
    EXPECT_FALSE(file->IsCurrent());
}

} // namespace
