/*
 * Drives storages against real files in a temporary folder: round trips, the result that each
 * refused call gives, locks, and what commits and reverts leave on the disk. The fixture's Create
 * and Open give roots over one shared path. A writing root keeps its lock until the last object
 * opened from it is gone, so the tests end a root with a scope or a reset before they open the
 * path again. What was saved is checked by reopening the file, by reading its bytes or by counting
 * the folder's entries.
 */
#include "platform/storage/storage.h"

#include "platform/storage/compoundreader.h"
#include "platform/storage/compoundwriter.h"
#include "platform/storage/stream.h"
#include "platform/storage/testprocess.h"
#include "platform/storage/teststorage.h"
#include "platform/storage/testtrees.h"
#include "platform/testing/heldfiles.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>

namespace {

// The names are not in the format's order, which puts shorter names first: TranslationEngineInfo3
// stands before TranslationEngineInfo. The order check after the round trip therefore shows
// sorting and not just the order of creation.
const std::u16string kWorkspaceStreams[] = {u"SrcText",
                                            u"TrgText",
                                            u"TranslationEngineInfo3",
                                            u"TranslationEngineInfo",
                                            u"SentenceBoundaries",
                                            u"POSSettingsInfo",
                                            u"DictionarySourceInfo",
                                            u"SentenceInfoState",
                                            u"SentenceInfoState2",
                                            u"LayoutInfo",
                                            u"DictionaryNames"};

// A file that cannot be opened gives an empty string, so a lost file shows up as a difference from
// the old bytes.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A commit that may write no file larger than 64 KB: a larger one fails as
// on a full disk.
HRESULT CommitFillingTheDisk(Storage& root) {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    rlimit small = limit;
    small.rlim_cur = 64 * 1024;
    // Passing the limit raises SIGXFSZ, which ends the process by default. Once it is ignored, the
    // write fails with an error instead. It is ignored before the limit is set and restored after
    // the limit is lifted, so no write in between can kill the test.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    HRESULT hr = root.Commit(STGC_DEFAULT);
    // The limit holds for the whole process, so it is lifted before the caller writes anything
    // else.
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, oldHandler);
    return hr;
}

class StorageTest : public testing::Test {
protected:
    std::shared_ptr<Storage> Create(DWORD mode = kCreateRootMode) {
        std::shared_ptr<Storage> root;
        EXPECT_EQ(StgCreateDocfile(path_, mode, &root), S_OK);
        return root;
    }
    std::shared_ptr<Storage> Open(DWORD mode = kOpenRootMode) {
        std::shared_ptr<Storage> root;
        EXPECT_EQ(StgOpenStorage(path_, mode, &root), S_OK);
        return root;
    }
    // A committed file with one stream "Old".
    void SaveOld() {
        // The root ends with this function and gives up its lock, so the caller can open the file
        // at once.
        auto root = Create();
        ASSERT_EQ(WriteWholeStream(*root, u"Old", {1, 2, 3}), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    std::vector<std::u16string> Names(Storage& storage) {
        std::vector<ElementStat> elements;
        EXPECT_EQ(storage.EnumElements(&elements), S_OK);
        std::vector<std::u16string> names;
        for (const auto& e : elements)
            names.push_back(e.name);
        return names;
    }

    // Declared before path_, whose initializer uses it. The roots are locals of the test bodies,
    // so they are closed before the folder goes.
    TempDir dir_;
    std::filesystem::path path_ = dir_ / "document.twk";
};

// The stream at index i has i * 700 bytes, from an empty one up to 7000. The sizes pass the
// format's 4096-byte limit for the mini stream between index 5 (3500 bytes) and index 6 (4200
// bytes), so both ways of storing a stream are used.
TEST_F(StorageTest, WorkspaceStreamsRoundTrip) {
    {
        auto root = Create();
        int seed = 0;
        for (const auto& name : kWorkspaceStreams) {
            ASSERT_EQ(WriteWholeStream(*root, name, PatternBytes(size_t(seed * 700), seed)), S_OK);
            ++seed;
        }
        ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    }
    auto root = Open(kReadRootMode);
    int seed = 0;
    for (const auto& name : kWorkspaceStreams) {
        std::vector<BYTE> bytes;
        ASSERT_EQ(ReadWholeStream(*root, name, &bytes), S_OK);
        EXPECT_EQ(bytes, PatternBytes(size_t(seed * 700), seed));
        ++seed;
    }
    auto names = Names(*root);
    ASSERT_EQ(names.size(), std::size(kWorkspaceStreams));
    // Strictly less for each pair of neighbours also rules out a name that is listed twice.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(CompareElementNames(names[i - 1], names[i]), 0);
}

TEST_F(StorageTest, TreesOfEveryBoundarySizeRoundTrip) {
    // With 512-byte sectors, the 109 FAT sectors that the header can list cover 109 * 128 * 512 =
    // 7143424 bytes. The first size lies below that and the second above it, where the list of FAT
    // sectors has to go on outside the header. The extra byte leaves a last sector with a single
    // byte in use.
    for (size_t large : {size_t(5) << 20, (size_t(8) << 20) + 1}) {
        auto tree = BoundaryTree(large);
        // Storage has no method that sets a class id, so the tree to compare with must not have
        // one here.
        tree->children.at(u"Inner")->clsid = {};
        ASSERT_EQ(SaveTree(*tree, path_), S_OK);
        std::shared_ptr<Element> back;
        ASSERT_EQ(LoadTree(path_, &back), S_OK);
        EXPECT_TRUE(SameElementTrees(*tree, *back));
    }
}

TEST_F(StorageTest, OpenErrors) {
    std::shared_ptr<Storage> root;
    EXPECT_EQ(StgOpenStorage(path_, kReadRootMode, &root), STG_E_FILENOTFOUND);
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next call opens it.
    std::ofstream(path_) << "plain text, not a compound file";
    EXPECT_EQ(StgOpenStorage(path_, kReadRootMode, &root), STG_E_FILEALREADYEXISTS);
    std::vector<BYTE> file;
    ASSERT_EQ(WriteCompoundFile(*BoundaryTree(10000), &file), S_OK);
    // Half of the file still begins with a valid header, so it is recognized as a compound file
    // and fails as a damaged one, unlike the plain text above.
    file.resize(file.size() / 2);
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<char*>(file.data()), file.size());
    EXPECT_EQ(StgOpenStorage(path_, kReadRootMode, &root), STG_E_DOCFILECORRUPT);
    EXPECT_FALSE(root);
}

TEST_F(StorageTest, ABareFileNameIsInTheCurrentFolder) {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    // The results are only collected here and checked once the old folder is back. A failed ASSERT
    // in between would leave the whole test process in a folder that is about to be deleted.
    HRESULT created, committed, opened;
    {
        std::shared_ptr<Storage> root;
        created = StgCreateDocfile("bare.twk", kCreateRootMode, &root);
        // When creating failed there is no root to call, and E_FAIL makes the later check fail
        // instead.
        committed = root ? root->Commit(STGC_DEFAULT) : E_FAIL;
        // The writing root has to give up its lock before the same file can be opened again.
        root.reset();
        opened = StgOpenStorage("bare.twk", kOpenRootMode, &root);
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(created, S_OK);
    EXPECT_EQ(committed, S_OK);
    EXPECT_EQ(opened, S_OK);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "bare.twk"));
}

TEST_F(StorageTest, FileNamesUpToTheLimitSaveAndOpen) {
    // The character takes three bytes in UTF-8, so 85 of them make 255 bytes. Linux file systems
    // commonly limit a name to 255 bytes and not characters, so this name is as long as the one of
    // 255 letters.
    std::string threeBytes;
    for (int i = 0; i < 85; ++i)
        threeBytes += "訳";
    for (const std::string& name :
         {std::string(245, 'n'), std::string(246, 'n'), std::string(255, 'n'), threeBytes}) {
        SCOPED_TRACE(name.size());
        std::filesystem::path path = dir_ / name;
        auto tree = BoundaryTree(100000);
        tree->children.at(u"Inner")->clsid = {};
        // Saved twice: the second save replaces the first.
        ASSERT_EQ(SaveTree(*tree, path), S_OK);
        ASSERT_EQ(SaveTree(*tree, path), S_OK);
        std::shared_ptr<Element> back;
        ASSERT_EQ(LoadTree(path, &back), S_OK);
        EXPECT_TRUE(SameElementTrees(*tree, *back));
        // The saved file should be the only entry, so the folder must be empty without it. A
        // temporary name left over from either save would show here.
        std::filesystem::remove(path);
        EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
    }
}

TEST_F(StorageTest, ModesThatAreRefused) {
    std::shared_ptr<Storage> root;
    // This mode lacks write access, and the next one has it but lacks STGM_TRANSACTED; a created
    // root needs both.
    EXPECT_EQ(StgCreateDocfile(path_, STGM_READ | STGM_TRANSACTED, &root), STG_E_INVALIDFLAG);
    EXPECT_EQ(StgCreateDocfile(path_, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &root),
              STG_E_INVALIDFLAG);
    // The access values are 0, 1 and 2 for reading, writing and both, so setting the two low bits
    // gives 3, which is none of them.
    EXPECT_EQ(StgCreateDocfile(path_, kCreateRootMode | 0x3, &root), STG_E_INVALIDFLAG);
    SaveOld();
    EXPECT_EQ(StgOpenStorage(path_, kReadRootMode | STGM_CREATE, &root), STG_E_INVALIDFLAG);
    root = Open();
    std::shared_ptr<Stream> stream;
    // No sharing mode is given here, and the last call below gives STGM_SHARE_DENY_WRITE; inside a
    // root only STGM_SHARE_EXCLUSIVE is accepted.
    EXPECT_EQ(root->CreateStream(u"S", STGM_CREATE | STGM_WRITE, &stream), STG_E_INVALIDFLAG);
    EXPECT_EQ(root->CreateStream(u"S", kNewStreamMode | STGM_TRANSACTED, &stream),
              STG_E_INVALIDFLAG);
    EXPECT_EQ(root->OpenStream(u"Old", kReadStreamMode | STGM_CREATE, &stream), STG_E_INVALIDFLAG);
    EXPECT_EQ(root->OpenStream(u"Old", STGM_READ | STGM_SHARE_DENY_WRITE, &stream),
              STG_E_INVALIDFLAG);
}

TEST_F(StorageTest, Names) {
    auto root = Create();
    std::shared_ptr<Stream> stream;
    EXPECT_EQ(root->CreateStream(nullptr, kNewStreamMode, &stream), STG_E_INVALIDPOINTER);
    EXPECT_EQ(root->CreateStream(u"S", kNewStreamMode, nullptr), STG_E_INVALIDPOINTER);
    for (const char16_t* bad : {u"", u"a/b", u"a\\b", u"a:b", u"a!b"})
        EXPECT_EQ(root->CreateStream(bad, kNewStreamMode, &stream), STG_E_INVALIDNAME);
    // A directory entry has room for 32 UTF-16 units including the closing zero, so 31 is the
    // longest name and 32 is one too many.
    EXPECT_EQ(root->CreateStream(std::u16string(32, u'x').c_str(), kNewStreamMode, &stream),
              STG_E_INVALIDNAME);
    EXPECT_EQ(root->CreateStream(std::u16string(31, u'x').c_str(), kNewStreamMode, &stream), S_OK);
    EXPECT_EQ(root->CreateStream(u"訳文テキスト", kNewStreamMode, &stream), S_OK);
    // Lookups ignore letter case, as the format orders names.
    EXPECT_EQ(root->CreateStream(u"SrcText", kNewStreamMode, &stream), S_OK);
    // The stream has to be closed first, or the lookup under the other spelling would find it open
    // and give STG_E_ACCESSDENIED.
    stream.reset();
    EXPECT_EQ(root->OpenStream(u"SRCTEXT", kReadStreamMode, &stream), S_OK);
    EXPECT_EQ(root->OpenStream(u"Missing", kReadStreamMode, &stream), STG_E_FILENOTFOUND);
    // The pointer held an open stream before the failed call, so this shows that a failure clears
    // it.
    EXPECT_FALSE(stream);
}

TEST_F(StorageTest, ElementsOpenExclusively) {
    auto root = Create();
    std::shared_ptr<Stream> first, second;
    ASSERT_EQ(root->CreateStream(u"S", kNewStreamMode, &first), S_OK);
    EXPECT_EQ(root->OpenStream(u"S", kReadStreamMode, &second), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CreateStream(u"S", kNewStreamMode, &second), STG_E_ACCESSDENIED);
    // The same name is still open, but without STGM_CREATE the taken name is reported before the
    // open flag is looked at.
    EXPECT_EQ(root->CreateStream(u"S", kNewStreamMode & ~STGM_CREATE, &second),
              STG_E_FILEALREADYEXISTS);
    first.reset();
    EXPECT_EQ(root->OpenStream(u"S", kReadStreamMode, &second), S_OK);
}

TEST_F(StorageTest, StreamsAndStoragesAreNotEachOther) {
    auto root = Create();
    std::shared_ptr<Storage> storage;
    ASSERT_EQ(root->CreateStorage(u"Store", kNewStreamMode, &storage), S_OK);
    ASSERT_EQ(WriteWholeStream(*root, u"Stream", {1}), S_OK);
    // The lookups below would fail on the kind in any case, but an open "Store" could not be
    // replaced by the stream created afterwards.
    storage.reset();
    std::shared_ptr<Stream> stream;
    EXPECT_EQ(root->OpenStream(u"Store", kReadStreamMode, &stream), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStorage(u"Stream", kReadStreamMode, &storage), STG_E_FILENOTFOUND);
    // Creating with STGM_CREATE replaces an element of the other kind.
    EXPECT_EQ(root->CreateStream(u"Store", kNewStreamMode, &stream), S_OK);
    auto names = Names(*root);
    // The new stream took the place of the storage "Store", so two elements remain and not three.
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(StorageTest, ReplacedElementsAreReverted) {
    auto root = Create();
    std::shared_ptr<Storage> storage;
    ASSERT_EQ(root->CreateStorage(u"Store", kNewStreamMode, &storage), S_OK);
    std::shared_ptr<Stream> inner;
    ASSERT_EQ(storage->CreateStream(u"Inner", kNewStreamMode, &inner), S_OK);
    // Only the element that is replaced has to be closed. The stream inside it stays open on
    // purpose, to see what its object does once its element is dropped.
    storage.reset();
    ASSERT_EQ(root->CreateStorage(u"Store", kNewStreamMode, &storage), S_OK);
    BYTE byte = 0;
    EXPECT_EQ(inner->Write(&byte, 1, nullptr), STG_E_REVERTED);
    ElementStat stat;
    EXPECT_EQ(inner->Stat(&stat, STATFLAG_DEFAULT), STG_E_REVERTED);
}

TEST_F(StorageTest, StoragesNestUpToTheLimit) {
    auto root = Create();
    std::shared_ptr<Storage> storage = root;
    // The root has depth 0, so the storages made here have the depths 1 to kMaxStorageDepth, and
    // the last one is where a further storage is refused.
    for (int depth = 1; depth <= kMaxStorageDepth; ++depth) {
        std::shared_ptr<Storage> inner;
        ASSERT_EQ(storage->CreateStorage(u"Level", kNewStreamMode, &inner), S_OK) << depth;
        // This closes the outer storage's object while the inner one stays in use; the elements
        // themselves live on in the tree.
        storage = inner;
    }
    std::shared_ptr<Storage> tooDeep;
    EXPECT_EQ(storage->CreateStorage(u"Level", kNewStreamMode, &tooDeep), STG_E_INVALIDFUNCTION);
    // The depth limit counts storages only, so the deepest one still takes a stream.
    ASSERT_EQ(WriteWholeStream(*storage, u"Bottom", {7}), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    // Both have to go before the file is loaded, as either one alone would keep the root's lock.
    storage.reset();
    root.reset();
    std::shared_ptr<Element> back;
    EXPECT_EQ(LoadTree(path_, &back), S_OK);
}

TEST_F(StorageTest, ReadOnlyRootChangesNothing) {
    SaveOld();
    auto root = Open(kReadRootMode);
    std::shared_ptr<Stream> stream;
    EXPECT_EQ(root->CreateStream(u"New", kNewStreamMode, &stream), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->OpenStream(u"Old", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &stream),
              STG_E_ACCESSDENIED);
    std::shared_ptr<Storage> storage;
    EXPECT_EQ(root->CreateStorage(u"New", kNewStreamMode, &storage), STG_E_ACCESSDENIED);
    // There is nothing to write, so a commit succeeds even on a root that may not write.
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

TEST_F(StorageTest, NothingReachesTheFileWithoutCommit) {
    SaveOld();
    std::string old = FileBytes(path_);
    {
        auto root = Open();
        ASSERT_EQ(WriteWholeStream(*root, u"Old", {9, 9}), S_OK);
    }
    {
        // STGM_CREATE starts an empty file, which replaces the old one on Commit only.
        auto root = Create();
        ASSERT_EQ(WriteWholeStream(*root, u"New", {4}), S_OK);
    }
    // Both roots were closed without a commit, the one that changed "Old" and the one that started
    // afresh, and neither may have altered a byte.
    EXPECT_EQ(FileBytes(path_), old);
    auto root = Create();
    ASSERT_EQ(WriteWholeStream(*root, u"New", {4}), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.reset();
    // The opened root lives until the end of the statement, long enough for Names to use it. "Old"
    // is missing because a created root starts from an empty tree and not from the file it
    // replaces.
    EXPECT_EQ(Names(*Open()), std::vector<std::u16string>{u"New"});
}

TEST_F(StorageTest, CreatingMakesAnEmptyFileAtOnce) {
    auto root = Create();
    EXPECT_TRUE(std::filesystem::exists(path_));
    std::shared_ptr<Storage> again;
    // Without STGM_CREATE the call must not take over a path that exists, and the file is there
    // although the first root has not committed.
    EXPECT_EQ(StgCreateDocfile(path_, kCreateRootMode & ~STGM_CREATE, &again),
              STG_E_FILEALREADYEXISTS);
    root.reset();
    EXPECT_TRUE(Names(*Open()).empty());
}

TEST_F(StorageTest, AnOpenFileIsLockedForOthers) {
    SaveOld();
    auto writer = Open();
    std::shared_ptr<Storage> other;
    EXPECT_EQ(StgOpenStorage(path_, kOpenRootMode, &other), STG_E_LOCKVIOLATION);
    EXPECT_EQ(StgOpenStorage(path_, kReadRootMode, &other), STG_E_LOCKVIOLATION);
    // Saving another document over it, as in another process.
    EXPECT_EQ(RunInChildProcess([&] {
                  std::shared_ptr<Storage> root;
                  return StgCreateDocfile(path_, kCreateRootMode, &root) == STG_E_LOCKVIOLATION;
              }),
              1);
    // A reader that lets others write takes no lock.
    EXPECT_EQ(StgOpenStorage(path_, STGM_READ | STGM_SHARE_DENY_NONE, &other), S_OK);
    // The lock stays with the file through commits.
    ASSERT_EQ(WriteWholeStream(*writer, u"More", {1}), S_OK);
    ASSERT_EQ(writer->Commit(STGC_DEFAULT), S_OK);
    // The commit put another file under this path, so the child meets the lock on the new file and
    // not the one that was taken on opening.
    EXPECT_EQ(RunInChildProcess([&] {
                  std::shared_ptr<Storage> root;
                  return StgOpenStorage(path_, kReadRootMode, &root) == STG_E_LOCKVIOLATION;
              }),
              1);
    // The reader in `other` took no lock, so the writer's is the only one that has to go before
    // the path can be opened for writing.
    writer.reset();
    EXPECT_EQ(StgOpenStorage(path_, kOpenRootMode, &other), S_OK);
}

TEST_F(StorageTest, ReadersShareTheFile) {
    SaveOld();
    // Open expects S_OK itself, so the second call is the test that two shared locks go together.
    auto first = Open(kReadRootMode);
    auto second = Open(kReadRootMode);
    std::shared_ptr<Storage> writer;
    EXPECT_EQ(StgOpenStorage(path_, kOpenRootMode, &writer), STG_E_LOCKVIOLATION);
}

TEST_F(StorageTest, OpenElementsKeepTheRootAndItsLock) {
    SaveOld();
    auto root = Open();
    std::shared_ptr<Stream> stream;
    ASSERT_EQ(root->OpenStream(u"Old", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &stream), S_OK);
    // The stream holds the shared Docfile, so the file stays open and locked, and the stream can
    // still be read, after the caller's last reference to the root is gone.
    root.reset();
    BYTE bytes[3];
    ULONG read = 0;
    EXPECT_EQ(stream->Read(bytes, 3, &read), S_OK);
    EXPECT_EQ(read, 3u);
    std::shared_ptr<Storage> other;
    EXPECT_EQ(StgOpenStorage(path_, kReadRootMode, &other), STG_E_LOCKVIOLATION);
    stream.reset();
    EXPECT_EQ(StgOpenStorage(path_, kReadRootMode, &other), S_OK);
}

TEST_F(StorageTest, CommitOnlyIfCurrent) {
    SaveOld();
    auto root = Open();
    ASSERT_EQ(WriteWholeStream(*root, u"New", {1}), S_OK);
    // Someone who ignores the lock changes the file.
    std::ofstream(path_, std::ios::app) << "x";
    // The appended byte makes the file differ from the one that was opened. The refused commit
    // keeps the changes, so the default commit after it can still write them over the foreign
    // change.
    EXPECT_EQ(root->Commit(STGC_ONLYIFCURRENT), STG_E_NOTCURRENT);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    // This succeeds only if the root now compares with the file that its own commit put in place,
    // and not with the one it first opened.
    EXPECT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
}

TEST_F(StorageTest, FailedCommitLeavesTheOldFile) {
    SaveOld();
    std::string old = FileBytes(path_);
    auto root = Open();
    ASSERT_EQ(WriteWholeStream(*root, u"Big", PatternBytes(1 << 20, 1)), S_OK);
    // The stream of 1 MB was accepted before the limit applied, so it is the commit that runs into
    // it.
    HRESULT hr = CommitFillingTheDisk(*root);
    EXPECT_EQ(hr, STG_E_MEDIUMFULL);
    EXPECT_EQ(FileBytes(path_), old);
    // A single entry means that the failed commit left no temporary name beside the old file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
    // The changes are still there to commit.
    EXPECT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root.reset();
    std::vector<BYTE> big;
    EXPECT_EQ(ReadWholeStream(*Open(), u"Big", &big), S_OK);
    EXPECT_EQ(big.size(), 1u << 20);
}

// A revert drops what changed since the last commit and closes the file
// being built, which a failed commit left: nothing of it stays held on the
// disk, and the root works on as the committed file has it.
TEST_F(StorageTest, ARevertDropsTheChangesAndTheFileBeingBuilt) {
    SaveOld();
    auto root = Open();
    std::shared_ptr<Stream> held;
    // This stream stays open across the failed commit and the revert, to show that its object is
    // cut off from the tree afterwards.
    ASSERT_EQ(root->CreateStream(u"Big", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &held), S_OK);
    const std::vector<BYTE> big = PatternBytes(1 << 20, 1);
    ASSERT_EQ(held->Write(big.data(), ULONG(big.size()), nullptr), S_OK);
    HRESULT hr = CommitFillingTheDisk(*root);
    ASSERT_EQ(hr, STG_E_MEDIUMFULL);
    // Only the change in this number is tested, a drop by one, so other files that are counted do
    // no harm.
    const size_t others = HeldRemovedFiles(dir_.path());
    // This counts names in the folder, where a file without a name does not appear; together with
    // HeldRemovedFiles both kinds of leftover are noticed.
    auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(dir_.path()), {});
    };

    EXPECT_EQ(root->Revert(), S_OK);
    EXPECT_EQ(HeldRemovedFiles(dir_.path()), others - 1) << "the file being built is closed";
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(Names(*root), std::vector<std::u16string>{u"Old"});
    EXPECT_EQ(held->Write(big.data(), 1, nullptr), STG_E_REVERTED);
    std::vector<BYTE> old;
    EXPECT_EQ(ReadWholeStream(*root, u"Old", &old), S_OK);
    EXPECT_EQ(old, (std::vector<BYTE>{1, 2, 3}));
    // A reverted stream still shares the Docfile. If it were kept, the lock would outlast
    // root.reset() below and the reading root could not be opened.
    held.reset();
    ASSERT_EQ(WriteWholeStream(*root, u"New", big), S_OK);
    EXPECT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
    root.reset();
    EXPECT_EQ(Names(*Open(kReadRootMode)), (std::vector<std::u16string>{u"New", u"Old"}));

    // A root created over the file has nothing committed to go back to.
    auto created = Create();
    ASSERT_EQ(WriteWholeStream(*created, u"Other", big), S_OK);
    EXPECT_EQ(created->Revert(), S_OK);
    // The file holds "New" and "Old" by now, but this root was created over it, so its revert goes
    // back to an empty tree and not to those streams.
    EXPECT_TRUE(Names(*created).empty());
    EXPECT_EQ(HeldRemovedFiles(dir_.path()), others - 1);
    // The committed file is still there, as the created root never committed.
    EXPECT_EQ(entries(), 1);
}

TEST_F(StorageTest, Stat) {
    auto root = Create();
    ASSERT_EQ(WriteWholeStream(*root, u"Data", {1, 2, 3, 4}), S_OK);
    ElementStat stat;
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, STGTY_STORAGE);
    EXPECT_EQ(stat.name, path_.u16string());
    // The mode is the one given when the root was opened; the stream below likewise reports its
    // own and not the root's.
    EXPECT_EQ(stat.mode, kCreateRootMode);
    std::shared_ptr<Stream> stream;
    // The lookup ignores case here too: the stream was written as "Data".
    ASSERT_EQ(root->OpenStream(u"data", kReadStreamMode, &stream), S_OK);
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.size, 4u);
    // The structure still held the root's path from the call before, so an empty name shows that
    // the stream's Stat cleared it.
    EXPECT_TRUE(stat.name.empty());
    EXPECT_EQ(stat.mode, kReadStreamMode);
    EXPECT_EQ(stream->Stat(nullptr, STATFLAG_DEFAULT), STG_E_INVALIDPOINTER);
}

TEST_F(StorageTest, Version4FilesOpenAndAreSavedAsVersion3) {
    auto tree = BoundaryTree(100000);
    tree->children.at(u"Inner")->clsid = {};
    std::vector<BYTE> file;
    // The 12 is the sector shift: 1 << 12 gives the 4096-byte sectors of version 4, where version
    // 3 has a shift of 9 and 512 bytes.
    ASSERT_EQ(WriteCompoundFile(*tree, &file, 12), S_OK);
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<char*>(file.data()), file.size());
    {
        // The root is closed at the end of this scope, so LoadTree below does not meet its lock.
        auto root = Open();
        ASSERT_EQ(WriteWholeStream(*root, u"StreamA", {5}), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    std::string saved = FileBytes(path_);
    // The field has two bytes with the low one first, so this byte alone holds the 3.
    EXPECT_EQ(saved[26], 3); // major version
    // The expected tree gets the same change as the file. The other elements were not touched, so
    // comparing them shows that they survived the move to the smaller sectors.
    tree->children.at(u"StreamA")->data = std::vector<BYTE>{5};
    std::shared_ptr<Element> back;
    ASSERT_EQ(LoadTree(path_, &back), S_OK);
    EXPECT_TRUE(SameElementTrees(*tree, *back));
}

} // namespace
