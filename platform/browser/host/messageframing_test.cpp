/*
 * Checks that FrameReader yields the same frames however the bytes are cut, stops for good at a
 * length over its limit, and waits for an incomplete frame. The input is built with FrameMessage,
 * so writer and reader are tested against each other.
 */
#include "platform/browser/host/messageframing.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string frame(const std::string& body) {
    return FrameMessage(QByteArray::fromStdString(body)).toStdString();
}

struct Read {
    std::vector<std::string> frames;
    bool oversized = false;
};

// Feeds the bytes in pieces of the given sizes (the last repeated).
Read readInPieces(const std::string& bytes, const std::vector<size_t>& pieces, size_t limit) {
    FrameReader reader(limit);
    Read read;
    size_t at = 0;
    for (size_t i = 0; at < bytes.size(); ++i) {
        // Ten bytes with pieces {3} are fed as 3, 3, 3 and 1.
        size_t piece = std::min(pieces[std::min(i, pieces.size() - 1)], bytes.size() - at);
        reader.feed(bytes.data() + at, piece);
        at += piece;
        std::string one;
        FrameReader::Status status;
        while ((status = reader.next(one)) == FrameReader::Status::Frame)
            read.frames.push_back(one);
        // Kept once set, so a refusal in the middle of the bytes still shows at the end.
        read.oversized = read.oversized || status == FrameReader::Status::Oversized;
    }
    return read;
}

TEST(FrameReader, FramesComeOutAlikeWholeByteByByteAndInRandomPieces) {
    // The empty body is a frame of its own, not a lack of one. The 3000 bytes exceed the largest
    // random piece (700), so that frame always spans several feeds, and the last body is one
    // character of three bytes, which single-byte pieces cut apart.
    const std::string bytes = frame(R"({"type":"hello"})") + frame("") +
                              frame(std::string(3000, 'x')) + frame("\xe3\x81\x82");
    const std::vector<std::string> expected = {R"({"type":"hello"})", "", std::string(3000, 'x'),
                                               "\xe3\x81\x82"};
    EXPECT_EQ(readInPieces(bytes, {bytes.size()}, 4096).frames, expected);
    EXPECT_EQ(readInPieces(bytes, {1}, 4096).frames, expected);
    // The fixed seed gives the same pieces on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<size_t> pieces;
        for (int i = 0; i < 64; ++i)
            pieces.push_back(1 + random() % 700);
        EXPECT_EQ(readInPieces(bytes, pieces, 4096).frames, expected) << "round " << round;
    }
}

TEST(FrameReader, AFrameOverTheLimitEndsTheStream) {
    // 101 bytes is one over the limit of 100. The frame after it is well formed, yet must not come
    // out.
    const std::string bytes = frame("first") + frame(std::string(101, 'y')) + frame("never");
    Read read = readInPieces(bytes, {3}, 100);
    EXPECT_EQ(read.frames, std::vector<std::string>{"first"});
    EXPECT_TRUE(read.oversized);
    // A length that no frame could have is refused before its bytes come.
    Read huge = readInPieces(std::string("\xff\xff\xff\xff", 4), {4}, 100);
    EXPECT_TRUE(huge.oversized);
    EXPECT_TRUE(huge.frames.empty());
}

TEST(FrameReader, AnIncompleteFrameWaits) {
    FrameReader reader(100);
    std::string bytes = frame("later");
    // All but the last byte: the length is known by now, only the body is short.
    reader.feed(bytes.data(), bytes.size() - 1);
    std::string one;
    EXPECT_EQ(reader.next(one), FrameReader::Status::NeedMore);
    reader.feed(bytes.data() + bytes.size() - 1, 1);
    EXPECT_EQ(reader.next(one), FrameReader::Status::Frame);
    EXPECT_EQ(one, "later");
}

} // namespace
