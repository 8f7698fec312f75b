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

    void Write(const std::vector<BYTE>& bytes) {
        ULONG written = 0;
        ASSERT_EQ(stream_->Write(bytes.data(), ULONG(bytes.size()), &written), S_OK);
        ASSERT_EQ(written, bytes.size());
    }

    std::vector<BYTE> ReadAt(LONGLONG position, ULONG count) {
        EXPECT_EQ(stream_->Seek(position, STREAM_SEEK_SET, nullptr), S_OK);
        std::vector<BYTE> bytes(count);
        ULONG read = 0;
        EXPECT_EQ(stream_->Read(bytes.data(), count, &read), S_OK);
        bytes.resize(read);
        return bytes;
    }

    TempDir dir_;
    std::shared_ptr<Storage> root_;
    std::shared_ptr<Stream> stream_;
};

TEST_F(StreamTest, ReadingPastTheEndGivesFewerBytes) {
    Write({1, 2, 3, 4, 5});
    EXPECT_EQ(ReadAt(3, 10), (std::vector<BYTE>{4, 5}));
    EXPECT_TRUE(ReadAt(5, 10).empty());
    EXPECT_TRUE(ReadAt(100, 10).empty());
    EXPECT_EQ(stream_->Read(nullptr, 0, nullptr), S_OK);
}

TEST_F(StreamTest, Seek) {
    Write({1, 2, 3, 4, 5});
    ULONGLONG position = 99;
    EXPECT_EQ(stream_->Seek(0, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(stream_->Seek(-2, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(stream_->Seek(-1, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(stream_->Seek(10, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position, 10u);
    EXPECT_EQ(stream_->Seek(-1, STREAM_SEEK_SET, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream_->Seek(-6, STREAM_SEEK_END, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream_->Seek(0, 3, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(position, 10u);
}

TEST_F(StreamTest, WritingPastTheEndLeavesZeros) {
    Write({1});
    ASSERT_EQ(stream_->Seek(4, STREAM_SEEK_SET, nullptr), S_OK);
    Write({9});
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
    EXPECT_EQ(ReadAt(0, 10), (std::vector<BYTE>{1, 2, 0, 0}));
    EXPECT_EQ(stream_->SetSize(kMaxStreamSize + 1), STG_E_MEDIUMFULL);
}

TEST_F(StreamTest, SizesBeyondTheFormatAreRefused) {
    ASSERT_EQ(stream_->Seek(LONGLONG(kMaxStreamSize), STREAM_SEEK_SET, nullptr), S_OK);
    BYTE byte = 1;
    ULONG written = 7;
    EXPECT_EQ(stream_->Write(&byte, 1, &written), STG_E_MEDIUMFULL);
    EXPECT_EQ(written, 0u);
}

TEST_F(StreamTest, AccessFollowsTheMode) {
    stream_.reset();
    std::shared_ptr<Stream> writeOnly, readOnly;
    ASSERT_EQ(root_->OpenStream(u"S", STGM_WRITE | STGM_SHARE_EXCLUSIVE, &writeOnly), S_OK);
    BYTE byte = 1;
    EXPECT_EQ(writeOnly->Read(&byte, 1, nullptr), STG_E_ACCESSDENIED);
    writeOnly.reset();
    ASSERT_EQ(root_->OpenStream(u"S", kReadStreamMode, &readOnly), S_OK);
    EXPECT_EQ(readOnly->Write(&byte, 1, nullptr), STG_E_ACCESSDENIED);
    EXPECT_EQ(readOnly->SetSize(0), STG_E_ACCESSDENIED);
    EXPECT_EQ(readOnly->Write(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(StreamTest, PiecesInRandomSplitsMakeTheWhole) {
    std::vector<BYTE> whole = PatternBytes(20000, 3);
    std::mt19937 random(42);
    for (size_t done = 0; done < whole.size();) {
        size_t piece = std::min<size_t>(random() % 700, whole.size() - done);
        Write({whole.begin() + done, whole.begin() + done + piece});
        done += piece;
    }
    std::vector<BYTE> back;
    ASSERT_EQ(stream_->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    for (;;) {
        std::vector<BYTE> piece(random() % 700 + 1);
        ULONG read = 0;
        ASSERT_EQ(stream_->Read(piece.data(), ULONG(piece.size()), &read), S_OK);
        if (read == 0)
            break;
        back.insert(back.end(), piece.begin(), piece.begin() + read);
    }
    EXPECT_EQ(back, whole);
}

} // namespace
