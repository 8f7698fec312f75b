// Checked stream input and output on streams of a real compound file.

#include "editor/document/checkedstream.h"

#include "editor/document/streamtesting.h"
#include "platform/com/hresultexception.h"
#include "platform/storage/teststorage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns the outcome into a value to compare: the code of a thrown HResultException, or S_OK when
// nothing was thrown. Other exceptions pass through and fail the test.
HRESULT ThrownBy(const std::function<void()>& work) {
    try {
        work();
    } catch (const HResultException& e) {
        return e.hr();
    }
    return S_OK;
}

TEST(CheckedStream, WideStringsReadWhatWasWrittenAndStopAtTheirZero) {
    // The 300 characters need three chunks of 128. The zero is then at index 44 of the third,
    // which also holds the number that follows and must be given back.
    const std::u16string cases[] = {u"", u"DefaultView", u"翻訳\r\n辞書",
                                    std::u16string(300, u'x')};
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(std::string(text.begin(), text.begin() + std::min<size_t>(text.size(), 20)));
        TestStreams streams;
        auto written = streams.Empty();
        WriteWideStringToStream(*written, text);
        // A value right behind the string shows whether the reader stopped exactly after the zero.
        WriteStreamLong(*written, 0x12345678);
        EXPECT_EQ(TestStreams::BytesOf(*written), LayoutBytes().Wide(text).Long(0x12345678).get());

        auto read = streams.Holding(TestStreams::BytesOf(*written));
        EXPECT_EQ(ReadWideStringFromStream(*read), text);
        EXPECT_EQ(GetStreamPosition(*read), (text.size() + 1) * 2) << "nothing read past the zero";
        EXPECT_EQ(ReadStreamLong(*read), 0x12345678u);
    }
}

TEST(CheckedStream, ShortStreamsThrowTheFormatError) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(Stream&)> read;
    };
    // The cases fail at different points. The 1000 characters fill seven whole chunks before the
    // eighth comes up short. The list of 3 passes its count check, since 8 bytes could hold four
    // empty strings, and fails on the third string; the count of 0xFFFFFFFF is refused before any
    // string is read.
    const Case cases[] = {
        {"a wide string without its zero", LayoutBytes().Text(u"abc"),
         [](Stream& s) { ReadWideStringFromStream(s); }},
        {"half a character at the end", LayoutBytes().Text(u"ab").Bytes({0x41}),
         [](Stream& s) { ReadWideStringFromStream(s); }},
        {"a long string without its zero", LayoutBytes().Text(std::u16string(1000, u'y')),
         [](Stream& s) { ReadWideStringFromStream(s); }},
        {"three bytes of a number", {1, 2, 3}, [](Stream& s) { ReadStreamLong(s); }},
        {"a list shorter than its count", LayoutBytes().Long(3).Wide(u"a").Wide(u"b"),
         [](Stream& s) { ReadWideStringList(s); }},
        {"a list count no stream can hold", LayoutBytes().Long(0xFFFFFFFF).Wide(u"a"),
         [](Stream& s) { ReadWideStringList(s); }},
        {"more bytes than there are",
         {1, 2, 3, 4},
         [](Stream& s) {
             uint8_t buffer[5];
             ReadStreamChecked(s, buffer, sizeof buffer);
         }},
        {"a count beyond the rest", {1, 2, 3, 4}, [](Stream& s) { CheckStreamHolds(s, 2, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestStreams streams;
        auto stream = streams.Holding(c.bytes);
        EXPECT_EQ(ThrownBy([&] { c.read(*stream); }), CONVERT10_E_STG_FMT);
    }
}

TEST(CheckedStream, ListsAndCountsThatFitAreRead) {
    TestStreams streams;
    // The list takes 4 bytes for the count, 4 for the first string and 2 for the empty one, so it
    // ends at 10 with the 4 bytes of the last number left.
    auto stream = streams.Holding(LayoutBytes().Long(2).Wide(u"一").Wide(u"").Long(7));
    EXPECT_EQ(ReadWideStringList(*stream), (std::vector<std::u16string>{u"一", u""}));
    EXPECT_EQ(StreamBytesLeft(*stream), 4u);
    // Both calls ask for exactly the 4 bytes left, the largest request that must still pass.
    EXPECT_NO_THROW(CheckStreamHolds(*stream, 1, 4));
    EXPECT_NO_THROW(CheckStreamHolds(*stream, 4, 1));
    EXPECT_EQ(GetStreamPosition(*stream), 10u) << "asking for the rest moves nothing";
}

TEST(CheckedStream, ReadingNothingTouchesNoStream) {
    TestStreams streams;
    // A stream opened for writing only fails every read it is asked for.
    auto stream = CreateWorkspaceStream(streams.root(), u"SrcText");
    // The null buffer is fine because a count of 0 returns before the stream is called.
    EXPECT_EQ(ThrownBy([&] { ReadStreamChecked(*stream, nullptr, 0); }), S_OK);
    uint8_t byte;
    // The same stream refuses a single byte, which proves that the S_OK above came from skipping
    // the read.
    EXPECT_EQ(ThrownBy([&] { ReadStreamChecked(*stream, &byte, 1); }), STG_E_ACCESSDENIED);
}

TEST(CheckedStream, OpeningAndCreatingUseTheWorkspaceModes) {
    TestStreams streams;
    auto first = CreateWorkspaceStream(streams.root(), u"SrcText");
    WriteStreamLong(*first, 1);
    ElementStat stat;
    ASSERT_EQ(first->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.mode, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE);
    // The stream is held exclusively, so it must be released before the name can be created again.
    first.reset();

    // Created again: the old stream is replaced.
    auto second = CreateWorkspaceStream(streams.root(), u"SrcText");
    ASSERT_EQ(second->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The 4 bytes written through the first stream are gone.
    EXPECT_EQ(stat.size, 0u);
    second.reset();

    auto opened = OpenWorkspaceStream(streams.root(), u"SrcText");
    ASSERT_EQ(opened->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.mode, STGM_READ | STGM_SHARE_EXCLUSIVE);
    // Fails only while `opened` is still alive, so that stream must not be released earlier.
    EXPECT_EQ(ThrownBy([&] { OpenWorkspaceStream(streams.root(), u"SrcText"); }),
              STG_E_ACCESSDENIED)
        << "open exclusively";
    // No stream of this name was created, so the error differs from the sharing one above.
    EXPECT_EQ(ThrownBy([&] { OpenWorkspaceStream(streams.root(), u"LayoutInfo"); }),
              STG_E_FILENOTFOUND);
}

TEST(CheckedStream, PositionsAreSetFromEachOrigin) {
    TestStreams streams;
    auto stream = streams.Holding({0, 1, 2, 3, 4, 5, 6, 7});
    SetStreamPosition(*stream, 0, STREAM_SEEK_END);
    EXPECT_EQ(GetStreamPosition(*stream), 8u);
    SetStreamPosition(*stream, 2, STREAM_SEEK_SET);
    SetStreamPosition(*stream, 3, STREAM_SEEK_CUR);
    // 2 from the start and 3 onwards make 5, which leaves 3 of the 8 bytes.
    EXPECT_EQ(GetStreamPosition(*stream), 5u);
    EXPECT_EQ(StreamBytesLeft(*stream), 3u);
}

} // namespace
