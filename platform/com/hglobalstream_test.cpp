/*
 * Drives the memory stream through its public functions, once over a block it allocates and once
 * over a block the caller supplies and keeps.
 */
#include "platform/com/hglobalstream.h"

#include "platform/com/comptr.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(HGlobalStream, WritesGrowTheBlockInStepsAndReadBack) {
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    const char text[] = "hello";
    ULONG written = 0;
    ASSERT_EQ(stream->Write(text, 5, &written), S_OK);
    EXPECT_EQ(written, 5u);

    HGLOBAL block = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream.get(), &block), S_OK);
    // Only a lower bound, because the block grows in steps; the exact end comes from Stat.
    EXPECT_GE(GlobalSize(block), 5u);

    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize, 5u);

    // The write left the position at 5, where a read would give nothing.
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    char back[16] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(back, sizeof back, &read), S_OK);
    EXPECT_EQ(read, 5u);
    EXPECT_EQ(std::memcmp(back, text, 5), 0);
}

TEST(HGlobalStream, AGivenBlockIsReadWholeAndKeptWhenAsked) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 3);
    std::memcpy(GlobalLock(block), "abc", 3);
    GlobalUnlock(block);
    {
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, stream.put()), S_OK);
        // Zero-filled and one byte longer than the block, so the three bytes read end in a NUL.
        char back[4] = {};
        ULONG read = 0;
        ASSERT_EQ(stream->Read(back, 4, &read), S_OK);
        EXPECT_EQ(read, 3u);
        EXPECT_STREQ(back, "abc");
        EXPECT_EQ(stream->Seek(-1, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    }
    // The stream is gone by now; with FALSE the block outlives it and is freed here.
    EXPECT_EQ(GlobalSize(block), 3u);
    GlobalFree(block);
}
