/*
 * Checks how a save names its temporary files and which leftovers the next open or save clears
 * away. The first test feeds names of chosen byte lengths to TempFilePrefix and looks at the
 * length, encoding and dots of the result. The second plants files beside a committed document,
 * opens or saves that document, and then compares which files are gone with a table.
 */
#include "platform/storage/tempfiles.h"

#include "platform/storage/storage.h"
#include "platform/storage/teststorage.h"
#include "platform/storage/testtrees.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

namespace {

// Looks at structure only: the lead byte gives the length, and each byte after it must have the
// form 10xxxxxx. That is enough to notice a character cut in half, but overlong forms and
// surrogates pass.
bool ValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 0;
        // A stray continuation byte (0x80 to 0xBF) has length 0. The second condition also keeps
        // the loop below from reading past the end.
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t j = 1; j < length; ++j)
            if ((static_cast<unsigned char>(text[i + j]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

} // namespace

TEST(TempFilePrefix, KeepsTemporaryNamesWithinTheLimitAndRecognisable) {
    // The sizes sit around the limit: 245 bytes is the longest name kept whole, and 246 the first
    // that is shortened. "a" with 84 three-byte characters makes 253 bytes, and 200 letters with
    // 13 four-byte characters make 252, so both must be cut.
    const std::string names[] = {
        "document.twk",
        std::string(245, 'a'),
        std::string(246, 'a'),
        std::string(255, 'a'),
        RepeatText("訳", 85),       // 255 bytes of 3-byte characters
        "a" + RepeatText("訳", 84), // a cut that falls inside a character
        std::string(200, 'a') + RepeatText("😀", 13),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        std::string prefix = TempFilePrefix(name, 255);
        // The 8 leaves room for the digits that follow the prefix, as in the planted names below.
        EXPECT_LE(prefix.size() + 8, 255u);
        EXPECT_TRUE(ValidUtf8(prefix));
        EXPECT_EQ(prefix.front(), '.');
        EXPECT_EQ(prefix.back(), '.');
        // Two dots and eight digits add 10 bytes, so 245 + 10 = 255 still fits.
        if (name.size() + 10 <= 255) {
            EXPECT_EQ(prefix, "." + name + ".");
        } else {
            // Two long names that start alike still differ.
            EXPECT_NE(prefix, TempFilePrefix(name + "x", 255));
        }
    }
}

namespace {

// A file planted beside a saved document before it is opened or saved again.
struct Planted {
    const char* what;
    std::string name; // "*" stands for the document's own name
    // Back-dated by an hour; otherwise the file counts as just written.
    bool old;
    bool locked; // held by a save still running
    // The expected outcome, not a property of the file.
    bool removed;
};

// The parameter chooses the trigger: true opens the document, false saves it again.
class StaleTempFiles : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(path_, kCreateRootMode, &root), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    std::filesystem::path Plant(const Planted& planted) {
        std::string name = planted.name;
        // ".*.0123abcd" becomes ".document.twk.0123abcd"; a name without a star is used as it
        // stands.
        if (size_t star = name.find('*'); star != std::string::npos)
            name.replace(star, 1, path_.filename().string());
        std::filesystem::path file = dir_ / name;
        // The temporary stream closes at the end of this statement, so no later write can undo the
        // back-dating.
        std::ofstream(file) << "a save that never ended";
        if (planted.old)
            std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) -
                                                       std::chrono::hours(1));
        if (planted.locked) {
            int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
            // An flock lock belongs to the open file description, so it also conflicts with
            // another open of the file in this same process. It lasts until TearDown closes the
            // descriptor.
            flock(fd, LOCK_EX);
            locks_.push_back(fd);
        }
        return file;
    }
    void TearDown() override {
        for (int fd : locks_)
            close(fd);
    }

    TempDir dir_;
    // Built from dir_, which must therefore stay declared before it.
    std::filesystem::path path_ = dir_ / "document.twk";
    std::vector<int> locks_;
};

} // namespace

TEST_P(StaleTempFiles, AreRemovedByTheNextOpenOrSaveUnlessASaveHoldsThem) {
    // Only the first row meets every condition for removal. Each other row misses exactly one: it
    // is locked, recent, named for another document, has an "x" among its digits, has seven digits
    // instead of eight, or lacks the leading dot.
    const Planted planted[] = {
        {"an interrupted save", ".*.0123abcd", true, false, true},
        {"a save still running", ".*.4567cdef", true, true, false},
        {"a save just begun", ".*.89abcdef", false, false, false},
        {"another file's save", ".other.twk.0123abcd", true, false, false},
        {"no random digits", ".*.0123abcx", true, false, false},
        {"too few digits", ".*.0123abc", true, false, false},
        {"not hidden", "*.0123abcd", true, false, false},
    };
    std::vector<std::filesystem::path> files;
    for (const Planted& p : planted)
        files.push_back(Plant(p));

    std::shared_ptr<Storage> root;
    if (GetParam()) {
        ASSERT_EQ(StgOpenStorage(path_, kReadRootMode, &root), S_OK);
    } else {
        ASSERT_EQ(StgCreateDocfile(path_, kCreateRootMode, &root), S_OK);
        ASSERT_EQ(WriteWholeStream(*root, u"S", std::vector<BYTE>(100000, 1)), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    for (size_t i = 0; i < std::size(planted); ++i)
        EXPECT_EQ(!std::filesystem::exists(files[i]), planted[i].removed) << planted[i].what;
}

INSTANTIATE_TEST_SUITE_P(OpenAndSave, StaleTempFiles, testing::Bool(),
                         [](const auto& info) { return info.param ? "Open" : "Save"; });
