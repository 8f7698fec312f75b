/*
 * Checks streams through the storage calls and compares what they hold with plain byte vectors.
 * The small tests share a fixture that gives each one a new root with one empty stream, and fix
 * the results at the edges: the end, gaps, cuts, refused sizes and modes. The larger ones write
 * several streams of one root in turns, so that their bytes lie between one another in the file,
 * and compare them around commits and after the root was let go and opened again. The random
 * generators have fixed seeds, so a failing run repeats with the same steps.
 */
#include "platform/storage/stream.h"

#include "platform/storage/storage.h"
#include "platform/storage/teststorage.h"
#include "platform/storage/testtrees.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class StreamTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(StgCreateDocfile(dir_ / "file", kCreateRootMode, &root_), S_OK);
        ASSERT_EQ(root_->CreateStream(u"S", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                      &stream_),
                  S_OK);
    }

    // Goes on from the stream's position, so calls in a row append. A failed assertion here leaves
    // only this helper, not the test that called it.
    void Write(const std::vector<BYTE>& bytes) {
        ULONG written = 0;
        ASSERT_EQ(stream_->Write(bytes.data(), ULONG(bytes.size()), &written), S_OK);
        ASSERT_EQ(written, bytes.size());
    }

    // Moves the stream's position and cuts the result to the bytes that were read. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::vector<BYTE> ReadAt(LONGLONG position, ULONG count) {
        EXPECT_EQ(stream_->Seek(position, STREAM_SEEK_SET, nullptr), S_OK);
        std::vector<BYTE> bytes(count);
        ULONG read = 0;
        EXPECT_EQ(stream_->Read(bytes.data(), count, &read), S_OK);
        bytes.resize(read);
        return bytes;
    }

    // Members are destroyed from the last to the first, so the stream and the root let go of the
    // file before its folder goes.
    TempDir dir_;
    std::shared_ptr<Storage> root_;
    std::shared_ptr<Stream> stream_;
};

TEST_F(StreamTest, ReadingPastTheEndGivesFewerBytes) {
    Write({1, 2, 3, 4, 5});
    EXPECT_EQ(ReadAt(3, 10), (std::vector<BYTE>{4, 5}));
    EXPECT_TRUE(ReadAt(5, 10).empty());
    EXPECT_TRUE(ReadAt(100, 10).empty());
    // With a count of zero, both the buffer and the place for the result may be null.
    EXPECT_EQ(stream_->Read(nullptr, 0, nullptr), S_OK);
}

TEST_F(StreamTest, Seek) {
    Write({1, 2, 3, 4, 5});
    // 99 is a value that none of the seeks below gives, so a position that was not filled in would
    // show.
    ULONGLONG position = 99;
    EXPECT_EQ(stream_->Seek(0, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(stream_->Seek(-2, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(stream_->Seek(-1, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position, 2u);
    // A position beyond the end, here 10 in a stream of 5 bytes, is allowed; only a position
    // before the start or an unknown origin fails.
    EXPECT_EQ(stream_->Seek(10, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position, 10u);
    EXPECT_EQ(stream_->Seek(-1, STREAM_SEEK_SET, &position), STG_E_INVALIDFUNCTION);
    // 5 - 6 gives -1, before the start.
    EXPECT_EQ(stream_->Seek(-6, STREAM_SEEK_END, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream_->Seek(0, 3, &position), STG_E_INVALIDFUNCTION);
    // The failed seeks did not put their refused targets into the result.
    EXPECT_EQ(position, 10u);
}

TEST_F(StreamTest, WritingPastTheEndLeavesZeros) {
    Write({1});
    ASSERT_EQ(stream_->Seek(4, STREAM_SEEK_SET, nullptr), S_OK);
    Write({9});
    // The gap from 1 to 3 was never written, yet counts towards the size of 5.
    EXPECT_EQ(ReadAt(0, 10), (std::vector<BYTE>{1, 0, 0, 0, 9}));
    // Overwriting in the middle keeps the size.
    ASSERT_EQ(stream_->Seek(1, STREAM_SEEK_SET, nullptr), S_OK);
    Write({7, 7});
    EXPECT_EQ(ReadAt(0, 10), (std::vector<BYTE>{1, 7, 7, 0, 9}));
}

TEST_F(StreamTest, SetSize) {
    Write({1, 2, 3, 4, 5});
    ASSERT_EQ(stream_->SetSize(2), S_OK);
    EXPECT_EQ(ReadAt(0, 10), (std::vector<BYTE>{1, 2}));
    ASSERT_EQ(stream_->SetSize(4), S_OK);
    // The grown part holds zeros, not the 3 and 4 that were cut off before.
    EXPECT_EQ(ReadAt(0, 10), (std::vector<BYTE>{1, 2, 0, 0}));
    EXPECT_EQ(stream_->SetSize(kMaxStreamSize + 1), STG_E_MEDIUMFULL);
}

TEST_F(StreamTest, SizesBeyondTheFormatAreRefused) {
    // Seeking to the largest size succeeds, as it stores nothing. The one byte written there would
    // make the size 0x100000000, which no longer fits in 32 bits.
    ASSERT_EQ(stream_->Seek(LONGLONG(kMaxStreamSize), STREAM_SEEK_SET, nullptr), S_OK);
    BYTE byte = 1;
    // Starts at 7 to show that a refused write sets the count to 0.
    ULONG written = 7;
    EXPECT_EQ(stream_->Write(&byte, 1, &written), STG_E_MEDIUMFULL);
    EXPECT_EQ(written, 0u);
}

TEST_F(StreamTest, AccessFollowsTheMode) {
    // The fixture's stream was opened for exclusive use, so it is let go before the same stream is
    // opened again.
    stream_.reset();
    std::shared_ptr<Stream> writeOnly, readOnly;
    ASSERT_EQ(root_->OpenStream(u"S", STGM_WRITE | STGM_SHARE_EXCLUSIVE, &writeOnly), S_OK);
    BYTE byte = 1;
    EXPECT_EQ(writeOnly->Read(&byte, 1, nullptr), STG_E_ACCESSDENIED);
    writeOnly.reset();
    ASSERT_EQ(root_->OpenStream(u"S", kReadStreamMode, &readOnly), S_OK);
    EXPECT_EQ(readOnly->Write(&byte, 1, nullptr), STG_E_ACCESSDENIED);
    EXPECT_EQ(readOnly->SetSize(0), STG_E_ACCESSDENIED);
    // The stream is read-only here as well, so this also fixes the order of the checks: a null
    // buffer is reported before the missing write access.
    EXPECT_EQ(readOnly->Write(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(StreamTest, PiecesInRandomSplitsMakeTheWhole) {
    std::vector<BYTE> whole = PatternBytes(20000, 3);
    std::mt19937 random(42);
    for (size_t done = 0; done < whole.size();) {
        // A piece may be empty, so writes of zero bytes are part of the run; they leave the stream
        // as it is.
        size_t piece = std::min<size_t>(random() % 700, whole.size() - done);
        Write({whole.begin() + done, whole.begin() + done + piece});
        done += piece;
    }
    std::vector<BYTE> back;
    ASSERT_EQ(stream_->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    for (;;) {
        // The 1 added keeps the count above zero, since a read of 0 bytes is what ends this loop.
        std::vector<BYTE> piece(random() % 700 + 1);
        ULONG read = 0;
        ASSERT_EQ(stream_->Read(piece.data(), ULONG(piece.size()), &read), S_OK);
        if (read == 0)
            break;
        back.insert(back.end(), piece.begin(), piece.begin() + read);
    }
    EXPECT_EQ(back, whole);
}

// Two large streams written in turns lie in many pieces of the file, before
// the commit and after it: a read from any offset, also one that starts at
// or just beside where a piece begins, gives the stream's own bytes.
TEST(StreamPieces, ReadsFromAnyOffsetOfAStreamInManyPieces) {
    TempDir dir;
    std::filesystem::path path = dir / "pieces.twk";
    std::vector<std::vector<BYTE>> model(2);
    // The root comes in as a parameter because the same checks run on the root that wrote the
    // streams and on one opened later from the file.
    auto expectReads = [&](Storage& root) {
        for (size_t which = 0; which < model.size(); ++which) {
            std::shared_ptr<Stream> stream;
            ASSERT_EQ(root.OpenStream(which ? u"B" : u"A", kReadStreamMode, &stream), S_OK);
            const std::vector<BYTE>& bytes = model[which];
            // Steps one byte at a time over the first 8 offsets of a sector and 97 bytes
            // elsewhere: 0, 1 and so on to 8, then 105, 202, 299, 396, 493, 590.
            for (size_t from = 0; from < bytes.size(); from += from % 512 < 8 ? 1 : 97) {
                ASSERT_EQ(stream->Seek(LONGLONG(from), STREAM_SEEK_SET, nullptr), S_OK);
                // 1500 bytes touch at least three 512-byte sectors, so one read can run across
                // several pieces. Near the end fewer are left, which the expected count allows
                // for.
                std::vector<BYTE> read(1500);
                ULONG count = 0;
                ASSERT_EQ(stream->Read(read.data(), ULONG(read.size()), &count), S_OK);
                size_t expected = std::min(read.size(), bytes.size() - from);
                ASSERT_EQ(count, expected) << "from " << from;
                ASSERT_TRUE(std::equal(read.begin(), read.begin() + count, bytes.begin() + from))
                    << "stream " << which << " from " << from;
            }
        }
    };
    {
        // The block ends this root's life, so the reads below come from a root opened anew.
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreateRootMode, &root), S_OK);
        std::shared_ptr<Stream> streams[2];
        ASSERT_EQ(root->CreateStream(u"A", kNewStreamMode, &streams[0]), S_OK);
        ASSERT_EQ(root->CreateStream(u"B", kNewStreamMode, &streams[1]), S_OK);
        // Even turns go to A and odd ones to B, so each stream finds the other's bytes behind its
        // last piece. Both first grow to 70000 bytes; the later pieces run from 314 bytes at turn
        // 2 to 1133 at turn 119.
        for (int turn = 0; turn < 120; ++turn) {
            size_t which = size_t(turn % 2);
            // Past the size kept in memory first, then pieces that end inside sectors.
            std::vector<BYTE> piece = PatternBytes(turn < 2 ? 70000 : 300 + size_t(turn) * 7, turn);
            ULONG written = 0;
            ASSERT_EQ(streams[which]->Write(piece.data(), ULONG(piece.size()), &written), S_OK);
            model[which].insert(model[which].end(), piece.begin(), piece.end());
        }
        streams[0].reset();
        streams[1].reset();
        // Nothing is committed yet, so these reads must find the bytes that wait for the commit.
        expectReads(*root);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(path, kReadRootMode, &root), S_OK);
    expectReads(*root);
}

// Writes at random places (with gaps), size changes and reads on three
// streams at once, across the size where a stream leaves memory for the
// file, with commits between them and after reopening: every read, and the
// file read back, match plain byte vectors.
class RandomChanges {
public:
    // Opens the three streams, or creates them in a root that lacks them, and keeps them open as
    // long as this object lives. The generator is only referred to and must outlive it.
    RandomChanges(Storage& root, std::mt19937& random) : random_(random) {
        for (const char16_t* name : {u"A", u"B", u"C"}) {
            std::shared_ptr<Stream> stream;
            HRESULT hr = root.OpenStream(name, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &stream);
            if (hr == STG_E_FILENOTFOUND)
                hr = root.CreateStream(name, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &stream);
            EXPECT_EQ(hr, S_OK);
            streams_.push_back(stream);
        }
    }

    // The model's entries must stand in the order of the streams and hold their bytes at the
    // start. Half of the steps write, a quarter change the size and a quarter read from a random
    // offset; at the end every stream is read whole. The loop looks for failures itself, since a
    // failed assertion in ExpectBytes returns only from there.
    void Run(int steps, std::vector<std::vector<BYTE>>& model) {
        for (int step = 0; step < steps && !testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE(step);
            size_t which = random_() % streams_.size();
            Stream& stream = *streams_[which];
            std::vector<BYTE>& bytes = model[which];
            switch (random_() % 4) {
            case 0:
            case 1: {
                // 511, 512 and 513 lie around the end of a sector; 70000 and 200000 are past the
                // memory limit of 65536 by themselves.
                const size_t lengths[] = {1, 100, 511, 512, 513, 4095, 5000, 70000, 200000};
                size_t length = lengths[random_() % std::size(lengths)];
                // Up to 69999 bytes past the end, so some writes leave a gap, which the model's
                // resize fills with zeros.
                size_t position = random_() % (bytes.size() + 70000);
                std::vector<BYTE> piece = PatternBytes(length, int(random_() % 1000));
                ASSERT_EQ(stream.Seek(LONGLONG(position), STREAM_SEEK_SET, nullptr), S_OK);
                ULONG written = 0;
                ASSERT_EQ(stream.Write(piece.data(), ULONG(length), &written), S_OK);
                if (position + length > bytes.size())
                    bytes.resize(position + length);
                std::copy(piece.begin(), piece.end(), bytes.begin() + position);
                break;
            }
            case 2: {
                // With 1000 bytes the first choice gives 0 to 101999, mostly growth; half of the
                // time it is replaced by 0 to 1000, so that cuts are common too.
                size_t size = random_() % (bytes.size() * 2 + 100000);
                if (random_() % 2)
                    size = random_() % (bytes.size() + 1);
                ASSERT_EQ(stream.SetSize(size), S_OK);
                bytes.resize(size);
                break;
            }
            default:
                // The 1 added allows a read right at the end and avoids a division by zero for an
                // empty stream.
                ExpectBytes(stream, bytes, random_() % (bytes.size() + 1));
            }
        }
        for (size_t i = 0; i < streams_.size(); ++i)
            ExpectBytes(*streams_[i], model[i], 0);
    }

    // `from` must not be above the model's size, or the subtraction wraps around.
    static void ExpectBytes(Stream& stream, const std::vector<BYTE>& bytes, size_t from) {
        ASSERT_EQ(stream.Seek(LONGLONG(from), STREAM_SEEK_SET, nullptr), S_OK);
        // Asks for 10 bytes more than should be left, so a stream that is too long is noticed:
        // with 100 bytes and an offset of 40 it asks for 70 and must get 60. The comparison checks
        // both lengths.
        std::vector<BYTE> read(bytes.size() - from + 10);
        ULONG count = 0;
        ASSERT_EQ(stream.Read(read.data(), ULONG(read.size()), &count), S_OK);
        read.resize(count);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + from, bytes.end()))
            << "from " << from << " of " << bytes.size();
    }

private:
    // Shared with the caller, so a later round or object draws new numbers and does not repeat the
    // earlier steps.
    std::mt19937& random_;
    std::vector<std::shared_ptr<Stream>> streams_;
};

// Streams that the changes never touch after they were first committed.
const std::vector<BYTE> kUntouchedLarge = PatternBytes(300000, 77);
// Of the two, this one fits within the memory limit of 65536 bytes and the large one does not.
const std::vector<BYTE> kUntouchedSmall = PatternBytes(1000, 78);

// Loads the element tree straight from the file, without a Storage, so it sees only what was
// committed.
void ExpectFileHolds(const std::filesystem::path& path,
                     const std::vector<std::vector<BYTE>>& model) {
    std::shared_ptr<Element> tree;
    ASSERT_EQ(LoadTree(path, &tree), S_OK);
    std::vector<BYTE> untouched;
    ASSERT_EQ(tree->children.at(u"Large")->data.ReadAll(&untouched), S_OK);
    EXPECT_TRUE(untouched == kUntouchedLarge);
    ASSERT_EQ(tree->children.at(u"Small")->data.ReadAll(&untouched), S_OK);
    EXPECT_TRUE(untouched == kUntouchedSmall);
    const char16_t* names[] = {u"A", u"B", u"C"};
    for (size_t i = 0; i < model.size(); ++i) {
        std::vector<BYTE> bytes;
        ASSERT_EQ(tree->children.at(names[i])->data.ReadAll(&bytes), S_OK);
        EXPECT_TRUE(bytes == model[i]) << "stream " << i;
    }
}

TEST(StreamChanges, RandomChangesWithCommitsReadBackAsMade) {
    TempDir dir;
    std::filesystem::path path = dir / "random.twk";
    std::mt19937 random(7);
    // Starts as three empty vectors, like the new streams, and carries over from each root to the
    // next.
    std::vector<std::vector<BYTE>> model(3);
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreateRootMode, &root), S_OK);
        ASSERT_EQ(WriteWholeStream(*root, u"Large", kUntouchedLarge), S_OK);
        ASSERT_EQ(WriteWholeStream(*root, u"Small", kUntouchedSmall), S_OK);
        RandomChanges changes(*root, random);
        // The same open streams go on after each commit, so the later rounds change streams whose
        // bytes were already committed.
        for (int round = 0; round < 3; ++round) {
            changes.Run(60, model);
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        }
    }
    ExpectFileHolds(path, model);
    // Streams that lie in the committed file change after reopening, a few
    // or many at a time.
    for (int steps : {1, 60}) {
        {
            std::shared_ptr<Storage> root;
            ASSERT_EQ(StgOpenStorage(path, kOpenRootMode, &root), S_OK);
            RandomChanges changes(*root, random);
            // A single step changes at most one stream, so the commit must carry the others over
            // as they were.
            changes.Run(steps, model);
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        }
        ExpectFileHolds(path, model);
    }
}

} // namespace
