// Reading and writing workspace streams through buffers: fields that
// straddle a buffer's end come back whole, a writer without a stream keeps
// the same bytes, and a stream too short throws the format error.

#include "editor/document/streamreader.h"
#include "editor/document/streamwriter.h"

#include "editor/document/streamtesting.h"
#include "platform/com/hresultexception.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Fields of every size around both buffers' ends: numbers, strings and
// blocks, over several buffers full of each kind.
struct Fields {
    std::vector<uint32_t> numbers;
    std::vector<std::u16string> strings;
    std::vector<uint8_t> block;

    Fields() {
        // One writer's buffer full of 4-byte numbers and 1000 more, so the numbers run on into the
        // next buffer.
        numbers.resize(StreamWriter::kBufferBytes / 4 + 1000);
        // Every number differs from its neighbours, so a lost or repeated one shows in the
        // comparison.
        std::iota(numbers.begin(), numbers.end(), 0x10000);
        // At two bytes a character, 40000 characters take 80000 bytes and 70000 take 140000, both
        // more than the reader's buffer of 65536. Length 0 leaves only the terminator. Each length
        // has a letter of its own: 7 gives h, 40000 gives m.
        for (size_t length : {0, 1, 7, 40000, 70000})
            strings.push_back(std::u16string(length, char16_t(u'a' + length % 26)));
        block.resize(2 * StreamWriter::kBufferBytes + 3);
        std::iota(block.begin(), block.end(), uint8_t(1));
    }

    void WriteTo(StreamWriter& writer) const {
        // Five bytes in front put the numbers off the 4-byte grid, so one has to straddle a
        // buffer's end: the reader's first 65536 bytes then have room for 16382 whole numbers and
        // 3 bytes of the next.
        writer.Write(block.data(), 5);
        for (uint32_t number : numbers)
            writer.WriteLong(number);
        for (const std::u16string& text : strings)
            writer.WriteWideString(text);
        writer.Write(block.data(), block.size());
        // A closing mark, which reads back right only if everything before it took exactly its own
        // bytes.
        writer.WriteLong(0xFEEDFACE);
    }
};

TEST(StreamBuffers, FieldsAcrossTheBuffersEndsComeBackWhole) {
    const Fields fields;
    TestStreams streams;
    auto stream = streams.Empty();
    WritingThrough(*stream, [&](StreamWriter& writer) { fields.WriteTo(writer); });
    const std::vector<uint8_t> written = TestStreams::BytesOf(*stream);

    StreamWriter kept;
    fields.WriteTo(kept);
    std::vector<uint8_t> pieces;
    for (const StreamWriter::Piece& piece : kept.TakePieces())
        pieces.insert(pieces.end(), piece.get().begin(), piece.get().end());
    EXPECT_EQ(pieces, written) << "a writer without a stream keeps the same bytes";

    auto read = streams.Holding(written);
    StreamReader reader(*read);
    // Nothing is buffered before the first read, so the whole stream must be counted as left.
    EXPECT_EQ(reader.BytesLeft(), written.size());
    uint8_t head[5];
    reader.Read(head, sizeof head);
    EXPECT_EQ(std::vector<uint8_t>(head, head + 5),
              std::vector<uint8_t>(fields.block.begin(), fields.block.begin() + 5));
    // ReadLongs fills the span it is given, so the vector needs its full size beforehand.
    std::vector<uint32_t> numbers(fields.numbers.size());
    reader.ReadLongs(numbers);
    EXPECT_EQ(numbers, fields.numbers);
    for (const std::u16string& text : fields.strings)
        EXPECT_EQ(reader.ReadWideString(), text);
    // Past most of the block, across the buffer's end, to its last byte.
    reader.Skip(fields.block.size() - 1);
    uint8_t last = 0;
    reader.Read(&last, 1);
    EXPECT_EQ(last, fields.block.back());
    EXPECT_EQ(reader.ReadLong(), 0xFEEDFACEu);
    EXPECT_EQ(reader.BytesLeft(), 0u);
}

TEST(StreamBuffers, AShortStreamThrowsTheFormatError) {
    TestStreams streams;
    // The stream holds 65538 bytes. As all are 7, each character reads as 0x0707 and
    // ReadWideString meets no terminator before the end.
    const std::vector<uint8_t> bytes(StreamReader::kBufferBytes + 2, 7);
    // Each read just misses: Skip asks for 65539 bytes, one too many; after 65536 skipped bytes
    // ReadLong finds 2 of its 4; and CheckHolds asks for 16385 items where 65538 / 4 allows 16384.
    const std::function<void(StreamReader&)> reads[] = {
        [](StreamReader& r) { r.Skip(StreamReader::kBufferBytes + 3); },
        [](StreamReader& r) {
            r.Skip(StreamReader::kBufferBytes);
            r.ReadLong();
        },
        [](StreamReader& r) { r.ReadWideString(); },
        [](StreamReader& r) { r.CheckHolds(StreamReader::kBufferBytes / 4 + 1, 4); },
    };
    for (const auto& read : reads) {
        // Each read gets a fresh stream, since the reader before it has moved the position of its
        // own.
        auto stream = streams.Holding(bytes);
        StreamReader reader(*stream);
        try {
            read(reader);
            ADD_FAILURE() << "read past the end";
        } catch (const HResultException& e) {
            EXPECT_EQ(e.hr(), CONVERT10_E_STG_FMT);
        }
    }
}

TEST(StreamBuffers, ARestartedWriterLeavesOnlyWhatFollows) {
    TestStreams streams;
    auto stream = streams.Empty();
    StreamWriter writer(*stream);
    // Ten bytes more than a buffer holds, so Restart has to drop more than one buffer's worth.
    const std::vector<uint8_t> first(StreamWriter::kBufferBytes + 10, 1);
    writer.Write(first.data(), first.size());
    writer.Restart();
    writer.WriteLong(42);
    writer.Finish();
    EXPECT_EQ(TestStreams::BytesOf(*stream), LayoutBytes().Long(42).get());
}

} // namespace
