// The text, boundary and flag streams of the workspace, written from and read
// into real sentence databases.

#include "editor/document/sentencestreams.h"

#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/sentencetextlengths.h"
#include "editor/document/streamtesting.h"
#include "editor/document/workerstesting.h"
#include "editor/document/workspacestreamnames.h"
#include "platform/storage/teststorage.h"

#include <optional>

namespace {

using Lines = std::vector<std::string>;
// Compared whole with what the error window holds, so it must match the logged line to the letter.
const char kBoundariesLine[] = "Ignoring error reading Sentence Boundaries from workspace";

// Write turns a database into the bytes of its streams, and ReadTextsAndBoundaries turns such
// bytes back into sentences. A test can thus compare the bytes with a layout built by hand, or
// hand altered bytes to the readers.
class SentenceStreamsTest : public WorkersTest {
protected:
    // The four streams of `db`, read into a new database.
    struct Written {
        std::vector<uint8_t> src, trg, boundaries, state, state2;
    };
    Written Write(SentenceDatabase& db) {
        Written w;
        // Each routine gets a new empty stream, so the bytes taken are that routine's alone.
        auto write = [&](auto routine, std::vector<uint8_t>& bytes) {
            auto stream = streams.Empty();
            routine(*stream);
            bytes = TestStreams::BytesOf(*stream);
        };
        write([&](Stream& s) { StreamTextStore(db, true, true, s); }, w.src);
        write([&](Stream& s) { StreamTextStore(db, false, true, s); }, w.trg);
        write([&](Stream& s) { StreamSentenceBoundaries(db, true, s); }, w.boundaries);
        write([&](Stream& s) { StreamSentenceState(db, true, s); }, w.state);
        write([&](Stream& s) { StreamSentenceState2(db, true, s); }, w.state2);
        return w;
    }
    // Reads texts and boundaries into `db`, which holds one empty sentence:
    // all at once as a workspace opens, or stream by stream. At once, the
    // text lengths found on the way must be the sentences' own.
    void ReadTextsAndBoundaries(SentenceDatabase& db, const std::vector<uint8_t>& src,
                                const std::vector<uint8_t>& trg,
                                const std::vector<uint8_t>& boundaries, bool atOnce = true) {
        if (atOnce) {
            // The call after this needs its leading ::, since the member of the same name hides
            // the free function.
            SentenceTextLengths lengths;
            ::ReadTextsAndBoundaries(db, *streams.Holding(src), *streams.Holding(trg),
                                     *streams.Holding(boundaries), {}, {}, &lengths);
            // A wrong count ends this helper here, before Of could index past the stored lengths;
            // the calling test itself goes on.
            ASSERT_EQ(lengths.Count(), size_t(db.GetSentenceCount()));
            for (int32_t i = 0; i < db.GetSentenceCount(); ++i) {
                // Of puts the translation's length at 0 and the source's at 1.
                size_t found[2];
                lengths.Of(size_t(i), found);
                EXPECT_EQ(found[1], db.GetSentence(i).GetTextLength(true)) << "sentence " << i;
                EXPECT_EQ(found[0], db.GetSentence(i).GetTextLength(false)) << "sentence " << i;
            }
            return;
        }
        // The order matters: reading a text needs a document of one sentence, and the boundaries
        // can only split text that is already there.
        StreamTextStore(db, true, false, *streams.Holding(src));
        StreamTextStore(db, false, false, *streams.Holding(trg));
        StreamSentenceBoundaries(db, false, *streams.Holding(boundaries));
    }

    TestStreams streams;
};

TEST_F(SentenceStreamsTest, SentencesAreWrittenWithoutSeparatorsAndEndsCountingThem) {
    SentenceDatabase db;
    Load(db, {{u"abc", u"x"}, {u"defg", u"yz"}});
    const Written w = Write(db);
    EXPECT_EQ(w.src, LayoutBytes().Text(u"abcdefg").get());
    EXPECT_EQ(w.trg, LayoutBytes().Text(u"xyz").get());
    // The count comes first, then the source ends, then the translation ends. An end counts the
    // separators before it: "abc" ends at 3, its separator takes one unit, and "defg" runs from 4
    // to 8. On the other side "x" ends at 1 and "yz" runs from 2 to 4.
    EXPECT_EQ(w.boundaries, LayoutBytes().Long(2).Long(3).Long(8).Long(1).Long(4).get());

    for (bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce);
        SentenceDatabase read;
        ReadTextsAndBoundaries(read, w.src, w.trg, w.boundaries, atOnce);
        EXPECT_EQ(Texts(read), Texts(db));
        // The bar stands for the separator, which the text stream lacks and reading has to put
        // back.
        EXPECT_EQ(StoreText(read, true), u"abc|defg");
        ExpectSeparatorInvariant(read);
        // Sentences cut at stored ends must not come out marked for another end check.
        for (int32_t i = 0; i < read.GetSentenceCount(); ++i)
            EXPECT_FALSE(read.GetSentence(i).NeedsEndCheck()) << i;
        EXPECT_TRUE(ErrorLines().empty());
    }
}

TEST_F(SentenceStreamsTest, ReadingAtOnceKeepsEmptySentencesAndTakesNULsOutOfTheText) {
    // Empty sentences at the start, in the middle and at the end, and more
    // text than one slice of reading.
    const std::u16string longText(300'000, u'x');
    SentenceDatabase db;
    Load(db, {{u"", u""}, {u"a", u""}, {u"", u"b"}, {longText, u"c"}, {u"", u""}});
    const Written w = Write(db);
    SentenceDatabase read;
    RecordingWatcher watcher;
    // The watcher is declared after the database and so destroyed before it; it has to be removed
    // while both exist.
    read.AddWatcher(&watcher);
    ReadTextsAndBoundaries(read, w.src, w.trg, w.boundaries);
    read.RemoveWatcher(&watcher);
    // Watchers hear of the new sentences once, not sentence by sentence.
    std::erase_if(watcher.calls,
                  [](const std::string& call) { return call.find("insert") == std::string::npos; });
    // A new database already holds one sentence, so of the five read only four are inserted,
    // starting at index 1.
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"about to insert 1+4", "inserted 1+4"}));
    EXPECT_EQ(Texts(read), Texts(db));
    ExpectSeparatorInvariant(read);
    read.GetSrcTextStore().CheckMarkerTree();

    // Three empty sentences leave both text streams without a unit, so only the boundaries tell
    // how many there were: the ends are 0, 1 and 2 on each side, one unit apart for the
    // separators.
    SentenceDatabase empty;
    Load(empty, {{u"", u""}, {u"", u""}, {u"", u""}});
    SentenceDatabase readEmpty;
    const Written e = Write(empty);
    ReadTextsAndBoundaries(readEmpty, e.src, e.trg, e.boundaries);
    EXPECT_EQ(Texts(readEmpty), Texts(empty));
    ExpectSeparatorInvariant(readEmpty);

    // A NUL in a stored text would pass for a separator.
    SentenceDatabase withNul;
    // The length 4 is given because a string built from the literal alone would stop at the NUL.
    // The first source end is 2, so the NUL at offset 1 belongs to the first sentence. U+FFFD
    // replaces it unit for unit, which keeps the stored ends right.
    ReadTextsAndBoundaries(withNul, LayoutBytes().Text(std::u16string(u"a\0bc", 4)),
                           LayoutBytes().Text(u"xy"),
                           LayoutBytes().Long(2).Long(2).Long(5).Long(1).Long(3));
    EXPECT_EQ(Texts(withNul), (std::vector<SentencePair>{{u"a\uFFFD", u"x"}, {u"bc", u"y"}}));
    ExpectSeparatorInvariant(withNul);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SentenceStreamsTest, OneEmptySentenceWritesEmptyTextsAndOneBoundary) {
    SentenceDatabase db;
    const Written w = Write(db);
    EXPECT_TRUE(w.src.empty());
    EXPECT_TRUE(w.trg.empty());
    // The count is written even when there is no text: one sentence, whose source and translation
    // both end at 0.
    EXPECT_EQ(w.boundaries, LayoutBytes().Long(1).Long(0).Long(0).get());

    SentenceDatabase read;
    ReadTextsAndBoundaries(read, w.src, w.trg, w.boundaries);
    ASSERT_EQ(read.GetSentenceCount(), 1);
    EXPECT_TRUE(read.GetSentence(0).IsEmpty());
}

TEST_F(SentenceStreamsTest, TextsKeepJapaneseAndLineEndsAndAnOddByteIsDropped) {
    SentenceDatabase db;
    const std::u16string text = u"日本語の文。\r\nSecond line.\r\n";
    // The byte 0x41 after the text is only half a UTF-16 unit and must not turn into a character.
    // CR and LF are ordinary text here and both stay.
    StreamTextStore(db, true, false, *streams.Holding(LayoutBytes().Text(text).Bytes({0x41})));
    EXPECT_EQ(db.GetSentence(0).GetSrcText(), text);
}

TEST_F(SentenceStreamsTest, BoundaryErrorsEndTheStreamKeepingTheSplitsMade) {
    // The ends apply one by one, so what a case keeps depends on where its first bad end stands.
    // With source ends 4, 40, 41 the split at 4 is made and 40 stops the rest, leaving two
    // sentences. With translation ends 20, 21 the first end already fails and nothing is split. A
    // split adds a separator to the text, so in a document of two sentences the 15 source units
    // end at 16 and the 10 translation units at 11; those ends are valid and log nothing.
    struct Case {
        const char* what;
        std::vector<uint8_t> boundaries;
        std::vector<SentencePair> sentences;
        bool logged;
    };
    // Source "0123456789ABCDE" (15), translation "abcdefghij" (10).
    const Case cases[] = {
        {"ends that do not rise",
         LayoutBytes().Long(2).Long(10).Long(10).Long(5).Long(9),
         {{u"0123456789", u"abcde"}, {u"ABCDE", u"fghij"}},
         true},
        {"a source end past the text",
         LayoutBytes().Long(3).Long(4).Long(40).Long(41).Long(2).Long(4).Long(11),
         {{u"0123", u"ab"}, {u"456789ABCDE", u"cdefghij"}},
         true},
        {"a translation end past the text",
         LayoutBytes().Long(2).Long(4).Long(16).Long(20).Long(21),
         {{u"0123456789ABCDE", u"abcdefghij"}},
         true},
        {"a last end past the text",
         LayoutBytes().Long(2).Long(4).Long(90).Long(2).Long(90),
         {{u"0123", u"ab"}, {u"456789ABCDE", u"cdefghij"}},
         true},
        {"arrays shorter than the count",
         LayoutBytes().Long(3).Long(4).Long(9).Long(16),
         {{u"0123456789ABCDE", u"abcdefghij"}},
         true},
        {"a count no stream can hold",
         LayoutBytes().Long(0x7FFFFFFF).Long(4).Long(2),
         {{u"0123456789ABCDE", u"abcdefghij"}},
         true},
        {"an empty stream", {}, {{u"0123456789ABCDE", u"abcdefghij"}}, true},
        {"ends where both texts end",
         LayoutBytes().Long(2).Long(4).Long(16).Long(2).Long(11),
         {{u"0123", u"ab"}, {u"456789ABCDE", u"cdefghij"}},
         false},
        {"an empty last sentence",
         LayoutBytes().Long(2).Long(15).Long(16).Long(10).Long(11),
         {{u"0123456789ABCDE", u"abcdefghij"}, {u"", u""}},
         false},
    };
    for (const Case& c : cases) {
        // Both ways of reading must stop at the same end and log the same line, so each case runs
        // through both.
        for (bool atOnce : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (atOnce ? " at once" : " apart"));
            // Lines logged by an earlier round would otherwise be counted in this one.
            ClearErrorLines();
            SentenceDatabase db;
            ReadTextsAndBoundaries(db, LayoutBytes().Text(u"0123456789ABCDE"),
                                   LayoutBytes().Text(u"abcdefghij"), c.boundaries, atOnce);
            EXPECT_EQ(Texts(db), c.sentences);
            ExpectSeparatorInvariant(db);
            // The whole list is compared, so an error logged twice fails just as one that is not
            // logged.
            EXPECT_EQ(ErrorLines(), c.logged ? Lines{kBoundariesLine} : Lines{});
        }
    }
}

TEST_F(SentenceStreamsTest, FlagsTravelBitForBitAndAManualEndKeepsTheEndCheckOff) {
    SentenceDatabase db;
    Load(db, {{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}, {u"g", u"h"}});
    // 0xFF without the end-check bit 0x01 is 0xFE, so this sentence carries all the other bits of
    // the byte through the stream.
    db.GetSentence(0).SetFlags(0xFF & ~SentenceInfo::kNeedsEndCheck, 0);
    db.GetSentence(1).SetFlags(SentenceInfo::kLocked | SentenceInfo::kPostEdited, 0);
    db.GetSentence(2).SetFlags(SentenceInfo::kBookmarked, SentenceInfo::kManualEnd);
    db.GetSentence(3).SetFlags(SentenceInfo::kNeedsEndCheck | SentenceInfo::kNeedsTranslation, 0);
    const Written w = Write(db);
    // One byte for each sentence follows the count, in sentence order. The last joins the end
    // check 0x01 and the missing translation 0x40 to 0x41.
    EXPECT_EQ(w.state, LayoutBytes().Long(4).Bytes({0xFE, 0x14, 0x20, 0x41}).get());
    EXPECT_EQ(w.state2, LayoutBytes().Long(4).Bytes({0, 0, 1, 0}).get());

    SentenceDatabase read;
    ReadTextsAndBoundaries(read, w.src, w.trg, w.boundaries);
    // The second flags first, as an earlier load may have left them: the
    // end-check bit stays off for a sentence with a manual end.
    StreamSentenceState2(read, false, *streams.Holding(w.state2));
    // The third byte is 0x21 where 0x20 was written: the bookmark with the end-check bit added.
    // The manual end set just before must drop that bit, so the flags compare equal to the
    // original 0x20.
    StreamSentenceState(read, false,
                        *streams.Holding(LayoutBytes().Long(4).Bytes({0xFE, 0x14, 0x21, 0x41})));
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.GetSentence(i).GetFlags(), db.GetSentence(i).GetFlags());
        EXPECT_EQ(read.GetSentence(i).GetFlags2(), db.GetSentence(i).GetFlags2());
    }
    EXPECT_TRUE(ErrorLines().empty());
}

// As a workspace opens, both flag streams are read first and each sentence
// is made with its flags: the sentences end as the two streams read one
// after the other leave them, and damage is logged as it would be there.
TEST_F(SentenceStreamsTest, BothFlagStreamsAtOnceEndAsOneAfterTheOther) {
    using Bytes = std::optional<std::vector<uint8_t>>;
    // Bytes without a value mean that the workspace lacks the stream, which is no error. A damaged
    // stream is one whose count promises more than follows, such as a count of 3 with one byte, or
    // a count of 9 with none.
    struct Case {
        const char* what;
        Bytes state;
        Bytes state2;
    };
    // A stored end check beside a manual end stays: the manual end comes after.
    const Case cases[] = {
        {"both", LayoutBytes().Long(3).Bytes({0x01, 0x21, 0x41}),
         LayoutBytes().Long(3).Bytes({0, 1, 1})},
        {"more flags than second flags", LayoutBytes().Long(3).Bytes({0x01, 0x05, 0x41}),
         LayoutBytes().Long(1).Bytes({1})},
        {"more second flags than flags", LayoutBytes().Long(1).Bytes({0x41}),
         LayoutBytes().Long(4).Bytes({1, 0, 1, 1})},
        {"no flags", std::nullopt, LayoutBytes().Long(3).Bytes({1, 1, 0})},
        {"no second flags", LayoutBytes().Long(2).Bytes({0x01, 0x20}), std::nullopt},
        {"damaged flags", LayoutBytes().Long(3).Bytes({0x41}),
         LayoutBytes().Long(3).Bytes({1, 1, 1})},
        {"damaged second flags", LayoutBytes().Long(3).Bytes({0x41, 0x01, 0x01}),
         LayoutBytes().Long(9)},
    };
    // Gives each case a storage name of its own under the shared root: "A", "B" and so on.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SentenceDatabase written;
        Load(written, {{u"a", u"b"}, {u"c", u"d"}, {u"e", u"f"}});
        const Written w = Write(written);
        // This database sets the expected result: its sentences are made first and the flag
        // streams are then read into it one after the other.
        SentenceDatabase apart;
        ReadTextsAndBoundaries(apart, w.src, w.trg, w.boundaries);
        ClearErrorLines();
        if (c.state)
            StreamSentenceState(apart, false, *streams.Holding(*c.state));
        if (c.state2)
            StreamSentenceState2(apart, false, *streams.Holding(*c.state2));
        const Lines loggedApart = ErrorLines();

        std::shared_ptr<Storage> workspace;
        const std::u16string name(1, char16_t(u'A' + made++));
        ASSERT_EQ(streams.root().CreateStorage(name.c_str(),
                                               STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                               &workspace),
                  S_OK);
        // Only the streams a case has are created. The pairs hold pointers to the optional bytes,
        // hence the two dereferences when they are written.
        for (auto [name, bytes] : {std::pair{kSentenceInfoStateStream, &c.state},
                                   std::pair{kSentenceInfoState2Stream, &c.state2}}) {
            if (*bytes) {
                ASSERT_EQ(WriteWholeStream(*workspace, name, **bytes), S_OK);
            }
        }
        ClearErrorLines();
        const StoredSentenceStates states = ReadStoredSentenceStates(*workspace);
        // Damage is only noted in the states at this point; nothing may reach the log before
        // LogDamagedSentenceStates.
        EXPECT_TRUE(ErrorLines().empty());
        SentenceDatabase atOnce;
        ::ReadTextsAndBoundaries(atOnce, *streams.Holding(w.src), *streams.Holding(w.trg),
                                 *streams.Holding(w.boundaries), states);
        LogDamagedSentenceStates(states);
        // The lines must also come in the same order, those of the first flags before those of the
        // second.
        EXPECT_EQ(ErrorLines(), loggedApart);
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(atOnce.GetSentence(i).GetFlags(), apart.GetSentence(i).GetFlags());
            EXPECT_EQ(atOnce.GetSentence(i).GetFlags2(), apart.GetSentence(i).GetFlags2());
        }
    }
}

TEST_F(SentenceStreamsTest, FlagCountsBeyondTheSentencesAndShortStreams) {
    // A flags stream is taken as a whole or not at all: with a count of 2 and a single byte 0x20,
    // even the first sentence keeps its 0x00. This differs from the boundaries, where the splits
    // before an error stay. A count that merely differs from the number of sentences is no error:
    // extra entries are dropped, and sentences without an entry keep their flags.
    struct Case {
        const char* what;
        std::vector<uint8_t> state;
        std::vector<uint8_t> expected;
        Lines logged;
    };
    const Case cases[] = {
        {"more entries than sentences",
         LayoutBytes().Long(3).Bytes({0x02, 0x04, 0x08}),
         {0x02, 0x04},
         {}},
        {"fewer entries than sentences", LayoutBytes().Long(1).Bytes({0x20}), {0x20, 0x00}, {}},
        {"fewer bytes than the count",
         LayoutBytes().Long(2).Bytes({0x20}),
         {0x00, 0x00},
         {"Ignoring error reading SentenceInfoState from workspace"}},
        {"a count no stream can hold",
         LayoutBytes().Long(0xFFFFFFFF).Bytes({0x20}),
         {0x00, 0x00},
         {"Ignoring error reading SentenceInfoState from workspace"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearErrorLines();
        SentenceDatabase db;
        Load(db, {{u"a", u"b"}, {u"c", u"d"}});
        StreamSentenceState(db, false, *streams.Holding(c.state));
        EXPECT_EQ(
            (std::vector<uint8_t>{db.GetSentence(0).GetFlags(), db.GetSentence(1).GetFlags()}),
            c.expected);
        EXPECT_EQ(ErrorLines(), c.logged);
    }
}

TEST_F(SentenceStreamsTest, SecondFlagsKeepOnlyTheManualEnd) {
    SentenceDatabase db;
    Load(db, {{u"a", u"b"}, {u"c", u"d"}});
    // Only the bit 0x01 survives: 0xFF is read as kManualEnd and 0xFE as 0.
    StreamSentenceState2(db, false, *streams.Holding(LayoutBytes().Long(2).Bytes({0xFF, 0xFE})));
    EXPECT_EQ(db.GetSentence(0).GetFlags2(), SentenceInfo::kManualEnd);
    EXPECT_EQ(db.GetSentence(1).GetFlags2(), 0);
    // A count of 1 with no byte after it is an error. The single line expected also shows that the
    // read before, for all its extra bits, logged nothing.
    StreamSentenceState2(db, false, *streams.Holding(LayoutBytes().Long(1)));
    EXPECT_EQ(ErrorLines(), Lines{"Ignoring error reading SentenceInfoState2 from workspace"});
}

} // namespace
