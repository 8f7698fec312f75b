// The part-of-speech, dictionary source and dictionary name streams, written
// from and read into real sentence databases and name tables.

#include "editor/document/annotationstreams.h"

#include "editor/document/keptwordrecords.h"
#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/streamtesting.h"
#include "editor/document/workerstesting.h"
#include "framework/wordrecordstesting.h"

namespace {

using Lines = std::vector<std::string>;
using Items = std::vector<POSSettingItem>;
using Records = std::vector<RecordValues>;

// Compared for equality with the logged lines, so a changed message in the program has to be
// changed here too.
const char kPOSLine[] = "Ignoring error reading POS Setting Info from workspace";
const char kSourcesLine[] = "Ignoring error reading Dictionary Source Info from workspace";
const char kNamesLine[] = "Ignoring error reading DictionaryNames from workspace";
const char kDuplicateNameLine[] = "Ignoring duplicate name in DictionaryNames from workspace";
const char kDuplicateIDLine[] = "Ignoring duplicate ID in DictionaryNames from workspace";

// Sentences of 6, 4, 5, 3 and 8 source characters.
const std::vector<SentencePair> kSentences = {{u"abcdef", u"ABCDEF"},
                                              {u"ghij", u"GHIJ"},
                                              {u"klmno", u"KLMNO"},
                                              {u"pqr", u"PQR"},
                                              {u"stuvwxyz", u"STUVWXYZ"}};

// A record in the stream with its shared part of `sharedSize` bytes.
LayoutBytes& RecordBytes(LayoutBytes& bytes, const RecordValues& record, uint32_t sharedSize = 16) {
    // Follows the order in which the records are written: source ranges, translation ranges, size
    // of the shared part, then the entry.
    bytes.Long(uint32_t(record.src.size()));
    for (const WordRange& r : record.src)
        bytes.Long(r.Start).Long(r.Length);
    bytes.Long(uint32_t(record.trg.size()));
    for (const WordRange& r : record.trg)
        bytes.Long(r.Start).Long(r.Length);
    bytes.Long(sharedSize);
    const uint32_t values[] = {record.entry.DictID, record.entry.DictWordLen,
                               record.entry.SrcPartOfSpeech, record.entry.TrgPartOfSpeech};
    // Writes the four values byte by byte, lowest first, so that the shared part can be cut
    // anywhere. Byte 5, for instance, is bits 8 to 15 of the second value. A size of 15 loses the
    // last value's top byte, 0 writes nothing, and 20 adds four filler bytes that a reader has to
    // skip.
    for (uint32_t i = 0; i < sharedSize; ++i)
        bytes.Bytes({i < 16 ? uint8_t(values[i / 4] >> (8 * (i % 4))) : uint8_t(0xEE)});
    return bytes;
}

// Each test starts with db holding the five sentences above and no annotations, and uses streams
// to make the streams it writes to or reads from.
class AnnotationStreamsTest : public WorkersTest {
protected:
    void SetUp() override {
        WorkersTest::SetUp();
        Load(db, kSentences);
    }

    // Runs a writing routine on an empty stream and returns all it wrote, so that layouts can be
    // compared byte for byte.
    template <class Routine> std::vector<uint8_t> Written(Routine routine) {
        auto stream = streams.Empty();
        routine(*stream);
        return TestStreams::BytesOf(*stream);
    }
    Items POSOf(int32_t index) const { return db.GetSentence(index).GetPOSSettings(); }
    // Compares records by their plain values, which also makes kept records and records set
    // directly comparable.
    Records RecordsOfSentence(int32_t index) const {
        return ValuesOf(db.GetSentence(index).GetWordRecords());
    }

    SentenceDatabase db;
    TestStreams streams;
};

TEST_F(AnnotationStreamsTest, PartOfSpeechSettingsAreWrittenPerSentenceWithSettings) {
    auto write = [&](Stream& s) { StreamPOSSettings(db, true, s); };
    // With no settings the stream is the end marker alone.
    EXPECT_EQ(Written(write), LayoutBytes().Long(0xFFFFFFFF).get());

    // The two settings are deliberately not in order of their starts: the expected bytes show that
    // they are written in the order they were set.
    db.GetSentence(1).SetPOSSettings({{1, 2, u"名詞"}, {0, 1, u"verb"}});
    // Ends exactly at the text's end, 3 + 5 = 8, and has an empty name; both must survive the
    // round trip.
    db.GetSentence(4).SetPOSSettings({{3, 5, u""}});
    const std::vector<uint8_t> bytes = Written(write);
    EXPECT_EQ(bytes, LayoutBytes()
                         .Long(1)
                         .Long(2)
                         .Long(1)
                         .Long(2)
                         .Wide(u"名詞")
                         .Long(0)
                         .Long(1)
                         .Wide(u"verb")
                         .Long(4)
                         .Long(1)
                         .Long(3)
                         .Long(5)
                         .Wide(u"")
                         .Long(0xFFFFFFFF)
                         .get());

    // Reads into a second database with the same sentences. The loop also visits the sentences
    // without a block, which must stay without settings.
    SentenceDatabase read;
    Load(read, kSentences);
    StreamPOSSettings(read, false, *streams.Holding(bytes));
    for (int32_t i = 0; i < read.GetSentenceCount(); ++i)
        EXPECT_EQ(read.GetSentence(i).GetPOSSettings(), POSOf(i)) << i;
}

TEST_F(AnnotationStreamsTest, PartOfSpeechReadingRules) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Items sentence2;
        Items sentence4;
        Lines logged;
    };
    // Blocks before a fault stay applied, as the first two cases show: a repeated index 2, and
    // index 5 where the last is 4. The third drops single items but reads on to sentence 4.
    // Sentence 2 has five characters, so 4 + 1 stays while 3 + 3 and the huge range go, with a
    // line logged for each. In the last two cases the fault comes before the block is complete, so
    // sentence 2 gets nothing.
    const Case cases[] = {
        {"blocks for sentences 2 then 2",
         LayoutBytes()
             .Long(2)
             .Long(1)
             .Long(0)
             .Long(1)
             .Wide(u"a")
             .Long(2)
             .Long(1)
             .Long(1)
             .Long(1)
             .Wide(u"b"),
         {{0, 1, u"a"}},
         {},
         {kPOSLine}},
        {"a block for sentence 5 of 5",
         LayoutBytes().Long(2).Long(1).Long(0).Long(1).Wide(u"a").Long(5).Long(0),
         {{0, 1, u"a"}},
         {},
         {kPOSLine}},
        {"items outside the sentence's text are dropped",
         LayoutBytes()
             .Long(2)
             .Long(3)
             .Long(4)
             .Long(1)
             .Wide(u"in")
             .Long(3)
             .Long(3)
             .Wide(u"past the end")
             .Long(0xFFFFFFFF)
             .Long(0xFFFFFFFF)
             .Wide(u"wraps")
             .Long(4)
             .Long(1)
             .Long(0)
             .Long(8)
             .Wide(u"whole")
             .Long(0xFFFFFFFF),
         {{4, 1, u"in"}},
         {{0, 8, u"whole"}},
         {kPOSLine, kPOSLine}},
        {"an item count no stream can hold",
         LayoutBytes().Long(2).Long(0x10000000).Long(0).Long(1).Wide(u"a"),
         {},
         {},
         {kPOSLine}},
        {"a stream ending inside a name",
         LayoutBytes().Long(2).Long(1).Long(0).Long(1).Text(u"ab"),
         {},
         {},
         {kPOSLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share db and the error window, so both are emptied first; otherwise a result
        // left by one case could pass for the next one's.
        ClearErrorLines();
        for (int32_t i = 0; i < db.GetSentenceCount(); ++i)
            db.GetSentence(i).SetPOSSettings({});
        StreamPOSSettings(db, false, *streams.Holding(c.bytes));
        EXPECT_EQ(POSOf(2), c.sentence2);
        EXPECT_EQ(POSOf(4), c.sentence4);
        EXPECT_EQ(ErrorLines(), c.logged);
    }
}

TEST_F(AnnotationStreamsTest, WordRecordsAreWrittenWithTheirEntryOrAsNoDictionary) {
    // The first record has two translation ranges and the second none, so the expected bytes cover
    // range counts of 0, 1 and 2.
    const Records records = {{{{0, 2}}, {{1, 2}, {4, 1}}, {7, 2, 3, 4}}, {{{3, 3}}, {}, {}}};
    db.GetSentence(0).SetWordRecords(RecordsOf(records));
    // A record without an entry of its own.
    db.GetSentence(3).SetWordRecords({WordAlignmentRecord({{0, 3}}, {{0, 1}}, {})});
    const std::vector<uint8_t> bytes =
        Written([&](Stream& s) { StreamDictionarySources(db, true, s); });
    LayoutBytes expected;
    expected.Long(0).Long(2);
    RecordBytes(expected, records[0]);
    RecordBytes(expected, records[1]);
    expected.Long(3).Long(1);
    // The missing entry appears as the no-dictionary ID and three zeros, still 16 bytes long.
    RecordBytes(expected, {{{0, 3}}, {{0, 1}}, {kNoDictionaryID, 0, 0, 0}});
    expected.Long(0xFFFFFFFF);
    EXPECT_EQ(bytes, expected.get());

    // Reads the bytes into a fresh database, where no earlier records could hide a reading
    // failure.
    SentenceDatabase read;
    Load(read, kSentences);
    StreamDictionarySources(read, false, *streams.Holding(bytes));
    EXPECT_EQ(ValuesOf(read.GetSentence(0).GetWordRecords()), records);
    EXPECT_EQ(ValuesOf(read.GetSentence(3).GetWordRecords()),
              (Records{{{{0, 3}}, {{0, 1}}, {kNoDictionaryID, 0, 0, 0}}}))
        << "no dictionary stays no dictionary";
    EXPECT_TRUE(ErrorLines().empty());
}

// The blocks are walked while the bytes are still being read: a walk that
// gets them as few as it asks for, or three more, so that records are split
// everywhere, finds what a walk of all of them finds; bytes that stop coming
// end it.
void ExpectTheWalkFollowsTheBytesAsTheyCome(const std::vector<uint8_t>& bytes) {
    // Makes a new object for each walk, since KeptWordRecords takes ownership of its bytes.
    auto kept = [&] {
        auto copy = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        return KeptWordRecords(std::move(copy), bytes.size());
    };
    // The walk without a callback has all bytes from the start and serves as the reference.
    const KeptWordRecords::Walked whole = kept().Walk();
    size_t in = 0;
    // The walk asks for a total number of bytes and is told how many are there. If 4 are in and it
    // wants 5, it gets 7; if it wants 8, it gets 8. At the end the answer stays at the stream's
    // size, below what was asked, which is how the walk learns that no more will come. It must not
    // ask for bytes it already has.
    const KeptWordRecords::Walked following = kept().Walk([&](size_t wanted) {
        EXPECT_GT(wanted, in);
        in = std::min(std::max(wanted, in + 3), bytes.size());
        return in;
    });
    // Stops here if the numbers differ, since the loop indexes both lists with one counter.
    ASSERT_EQ(following.blocks.size(), whole.blocks.size());
    for (size_t b = 0; b < whole.blocks.size(); ++b) {
        const KeptWordRecords::Walked::Block& a = whole.blocks[b];
        const KeptWordRecords::Walked::Block& f = following.blocks[b];
        EXPECT_EQ(std::tuple(f.sentence, f.at, f.count, f.reach[0], f.reach[1], f.entrySized),
                  std::tuple(a.sentence, a.at, a.count, a.reach[0], a.reach[1], a.entrySized))
            << "block " << b;
    }
    EXPECT_EQ(following.sentences, whole.sentences);
    EXPECT_EQ(following.end, whole.end);
    // Compares only whether there was a fault, not which one.
    EXPECT_EQ(following.fault != nullptr, whole.fault != nullptr);
    // The callback never gives more than half of the bytes. The streams passed in must need more
    // than that half, or be faulty within it, for the walk to report a fault; it must not claim to
    // have got past the cut.
    const KeptWordRecords::Walked cut = kept().Walk([&](size_t) { return bytes.size() / 2; });
    EXPECT_NE(cut.fault, nullptr);
    EXPECT_LE(cut.end, bytes.size() / 2);
}

TEST_F(AnnotationStreamsTest, WordRecordReadingRules) {
    // Fits every sentence it is used in. The next one does not fit sentence 0: its source range
    // ends at 3 + 4 = 7, past six characters.
    const RecordValues good = {{{0, 2}}, {{1, 1}}, {5, 2, 1, 1}};
    const RecordValues outside = {{{3, 4}}, {{0, 1}}, {6, 4, 0, 0}};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Records sentence0;
        Records sentence2;
        Lines logged;
    };
    // A shared part shorter than 16 bytes is read as no dictionary, while a longer one gives its
    // first 16 bytes and the rest is skipped. Neither is an error, so nothing is logged.
    LayoutBytes sizes;
    sizes.Long(0).Long(2);
    RecordBytes(sizes, good, 0);
    RecordBytes(sizes, good, 20);
    sizes.Long(2).Long(1);
    RecordBytes(sizes, good, 15);
    sizes.Long(0xFFFFFFFF);
    LayoutBytes dropped;
    dropped.Long(0).Long(3);
    RecordBytes(dropped, good);
    RecordBytes(dropped, outside);
    // An empty range at 6 in a text of six characters ends at 6, which is still inside, so this
    // record stays while the one before it is dropped.
    RecordBytes(dropped, {{}, {{6, 0}}, {1, 1, 1, 1}});
    dropped.Long(0xFFFFFFFF);
    LayoutBytes wrapping;
    wrapping.Long(0).Long(1);
    // In 32 bits the end would be 0xFFFFFFFF + 2 = 1, which would look as if it lay inside the
    // sentence.
    RecordBytes(wrapping, {{{0xFFFFFFFF, 2}}, {}, {}});
    wrapping.Long(0xFFFFFFFF);
    LayoutBytes hugeShared;
    // One record without ranges whose shared part claims far more bytes than follow.
    hugeShared.Long(2).Long(1).Long(0).Long(0).Long(0xFFFFFFF0).Long(0);
    LayoutBytes hugeRanges;
    // 0x20000000 ranges of eight bytes come to 2^32, which is 0 in 32 bits, so a check that
    // multiplied in 32 bits would let this count through.
    hugeRanges.Long(2).Long(1).Long(0x20000000).Long(0).Long(0);
    LayoutBytes twice;
    twice.Long(0).Long(1);
    RecordBytes(twice, good);
    // The second block for sentence 0 is empty and would change nothing, yet it breaks the rising
    // order and is logged.
    twice.Long(0).Long(0);
    // The sentences are counted only after the records are walked.
    LayoutBytes beyond;
    beyond.Long(0).Long(1);
    RecordBytes(beyond, good);
    beyond.Long(5).Long(1);
    RecordBytes(beyond, good);
    beyond.Long(0xFFFFFFFF);
    LayoutBytes emptyBeyond;
    emptyBeyond.Long(0).Long(1);
    RecordBytes(emptyBeyond, good);
    // An empty block for sentence 1 is accepted; the one for sentence 7 is a fault even though it
    // has no records to place.
    emptyBeyond.Long(1).Long(0).Long(7).Long(0).Long(0xFFFFFFFF);
    const Case cases[] = {
        {"shared parts of 0, 20 and 15 bytes",
         sizes,
         {{{{0, 2}}, {{1, 1}}, {kNoDictionaryID, 0, 0, 0}}, good},
         {{{{0, 2}}, {{1, 1}}, {kNoDictionaryID, 0, 0, 0}}},
         {}},
        {"records outside the sentence are dropped",
         dropped,
         {good, {{}, {{6, 0}}, {1, 1, 1, 1}}},
         {},
         {kSourcesLine}},
        {"a range whose end wraps", wrapping, {}, {}, {kSourcesLine}},
        {"a shared part larger than the stream", hugeShared, {}, {}, {kSourcesLine}},
        {"a range count no stream can hold", hugeRanges, {}, {}, {kSourcesLine}},
        {"sentence 0 twice", twice, {good}, {}, {kSourcesLine}},
        {"a sentence beyond the last", beyond, {good}, {}, {kSourcesLine}},
        {"an empty block beyond the last", emptyBeyond, {good}, {}, {kSourcesLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearErrorLines();
        for (int32_t i = 0; i < db.GetSentenceCount(); ++i)
            db.GetSentence(i).SetWordRecords({});
        StreamDictionarySources(db, false, *streams.Holding(c.bytes));
        EXPECT_EQ(RecordsOfSentence(0), c.sentence0);
        EXPECT_EQ(RecordsOfSentence(2), c.sentence2);
        EXPECT_EQ(ErrorLines(), c.logged);
        // Each stream, faulty or not, also goes through the walk on its own, where the bytes
        // arrive in pieces.
        ExpectTheWalkFollowsTheBytesAsTheyCome(c.bytes);
    }
}

// Records read from a workspace are decoded when first needed; an edit
// that comes first must leave them as it leaves records set directly.
TEST_F(AnnotationStreamsTest, ReadWordRecordsFollowEditsAsRecordsSetDirectly) {
    const Records first = {{{{1, 2}}, {{0, 1}}, {5, 2, 1, 1}}, {{{4, 2}}, {{3, 2}}, {6, 1, 0, 0}}};
    const Records second = {{{{0, 4}}, {{0, 4}}, {7, 4, 2, 2}}};
    struct Case {
        const char* what;
        bool source;
        size_t from;
        size_t to;
        std::u16string text;
    };
    // Positions count through the joined text of one side. The first sentence takes 0 to 5, its
    // separator is at 6 and the second starts at 7, so position 8 is one character into it. The
    // five sentences have 26 characters, which with four separators between them make 30.
    const Case cases[] = {
        {"typed before the words", true, 0, 0, u"xy"},
        {"typed inside a word", true, 1, 2, u"Q"},
        {"a translated word replaced", false, 3, 5, u"zz"},
        {"typed in the next sentence", true, 8, 8, u"w"},
        {"the separator after the first sentence removed", true, 6, 7, u""},
        {"the whole text replaced", true, 0, 30, u"new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SentenceDatabase set;
        // One database has its records set directly; the other reads the same records from a
        // stream, so any difference after the edit comes from the keeping of the bytes.
        Load(set, kSentences);
        set.GetSentence(0).SetWordRecords(RecordsOf(first));
        set.GetSentence(1).SetWordRecords(RecordsOf(second));
        const std::vector<uint8_t> bytes =
            Written([&](Stream& s) { StreamDictionarySources(set, true, s); });
        SentenceDatabase read;
        Load(read, kSentences);
        StreamDictionarySources(read, false, *streams.Holding(bytes));
        // The same edit goes to both before any records are asked for. Reading them from the
        // second database earlier would decode them and miss what is tested.
        for (SentenceDatabase* db : {&set, &read}) {
            ChunkedArrayTextStore& store = db->GetTextStore(c.source);
            store.Replace(c.from, std::min(c.to, store.GetLength()), c.text);
            db->CommitUndo();
        }
        // Removing a separator or replacing the whole text may change the number of sentences, and
        // the loop below needs the same number in both.
        ASSERT_EQ(read.GetSentenceCount(), set.GetSentenceCount());
        for (int32_t i = 0; i < set.GetSentenceCount(); ++i)
            EXPECT_EQ(ValuesOf(read.GetSentence(i).GetWordRecords()),
                      ValuesOf(set.GetSentence(i).GetWordRecords()))
                << "sentence " << i;
        // Writing is compared as well, because kept records take other paths there than records
        // set directly.
        EXPECT_EQ(Written([&](Stream& s) { StreamDictionarySources(read, true, s); }),
                  Written([&](Stream& s) { StreamDictionarySources(set, true, s); }));
    }
}

// What is read is written back as a save would write it: shared parts of
// other sizes as 16 bytes, records outside their sentence left out.
TEST_F(AnnotationStreamsTest, ReadWordRecordsAreWrittenBackAsTheyWouldBeWritten) {
    const RecordValues good = {{{0, 2}}, {{1, 1}}, {5, 2, 1, 1}};
    const RecordValues outside = {{{3, 4}}, {{0, 1}}, {6, 4, 0, 0}};
    // Sentence 0 has shared parts of other sizes, sentence 1 a record that does not fit its four
    // characters (3 + 4 = 7), and sentence 2 a plain record that needs no change.
    LayoutBytes stored;
    stored.Long(0).Long(2);
    RecordBytes(stored, good, 0);
    RecordBytes(stored, good, 20);
    stored.Long(1).Long(2);
    RecordBytes(stored, good);
    RecordBytes(stored, outside);
    stored.Long(2).Long(1);
    RecordBytes(stored, good);
    stored.Long(0xFFFFFFFF);
    StreamDictionarySources(db, false, *streams.Holding(stored));
    // Reading has logged the dropped record; clearing that line lets the last check see only what
    // writing logs.
    ClearErrorLines();
    LayoutBytes expected;
    expected.Long(0).Long(2);
    // The shared part of 0 bytes comes back as a full one of 16 bytes with the no-dictionary ID.
    RecordBytes(expected, {{{0, 2}}, {{1, 1}}, {kNoDictionaryID, 0, 0, 0}});
    RecordBytes(expected, good);
    // The count is 1, not the stored 2: it has to match the records actually written.
    expected.Long(1).Long(1);
    RecordBytes(expected, good);
    expected.Long(2).Long(1);
    RecordBytes(expected, good);
    expected.Long(0xFFFFFFFF);
    EXPECT_EQ(Written([&](Stream& s) { StreamDictionarySources(db, true, s); }), expected.get());
    EXPECT_TRUE(ErrorLines().empty()) << "a dropped record is told of once, as it is read";
}

TEST_F(AnnotationStreamsTest, DictionaryNamesAreWrittenAsWideStringsWithTheirIDs) {
    DictionaryNameIDMapping names;
    names.Add("Standard", 0);
    // The table holds names in the code page, and the expected bytes have them as wide strings, so
    // the conversion is tested in both directions.
    names.Add("\x83\x86\x81\x5b\x83\x55\x81\x5b", 7); // "ユーザー" in code page 932
    const std::vector<uint8_t> bytes =
        Written([&](Stream& s) { StreamDictionaryNames(names, true, s); });
    EXPECT_EQ(
        bytes,
        LayoutBytes().Long(2).Long(2).Wide(u"Standard").Wide(u"ユーザー").Long(0).Long(7).get());

    DictionaryNameIDMapping read;
    // Must be gone after reading, which replaces the table and does not add to it.
    read.Add("stale", 3);
    StreamDictionaryNames(read, false, *streams.Holding(bytes));
    EXPECT_EQ(read.GetNames(), names.GetNames());
    EXPECT_EQ(read.GetIDs(), names.GetIDs());
}

TEST_F(AnnotationStreamsTest, DictionaryNameReadingRules) {
    using Names = std::vector<std::string>;
    using IDs = std::vector<int32_t>;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Names names;
        IDs ids;
        Lines logged;
    };
    // A repeated name or ID costs only its own entry, and the first one stays. The no-dictionary
    // ID counts as taken from the start, so A is dropped even though no other name has it. If the
    // counts disagree or the stream ends early, no name is added at all. 0x40000000 IDs of four
    // bytes come to 2^32, which is 0 in 32 bits, so the size has to be computed in a wider type.
    const Case cases[] = {
        {"names A, B, A with IDs 1, 2, 3",
         LayoutBytes().Long(3).Long(3).Wide(u"A").Wide(u"B").Wide(u"A").Long(1).Long(2).Long(3),
         {"A", "B"},
         {1, 2},
         {kDuplicateNameLine}},
        {"names A, B with IDs 1, 1",
         LayoutBytes().Long(2).Long(2).Wide(u"A").Wide(u"B").Long(1).Long(1),
         {"A"},
         {1},
         {kDuplicateIDLine}},
        {"a name given the no-dictionary ID",
         LayoutBytes().Long(2).Long(2).Wide(u"A").Wide(u"B").Long(99999).Long(4),
         {"B"},
         {4},
         {kDuplicateIDLine}},
        {"fewer strings than names",
         LayoutBytes().Long(2).Long(1).Wide(u"A").Long(1).Long(2),
         {},
         {},
         {kNamesLine}},
        {"fewer IDs than names",
         LayoutBytes().Long(2).Long(2).Wide(u"A").Wide(u"B").Long(1),
         {},
         {},
         {kNamesLine}},
        {"a name count no stream can hold",
         LayoutBytes().Long(0x40000000).Long(1).Wide(u"A").Long(1),
         {},
         {},
         {kNamesLine}},
        {"no names", LayoutBytes().Long(0).Long(0), {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearErrorLines();
        DictionaryNameIDMapping names;
        // No case expects this name, so the failing streams also show that the table is emptied
        // before anything is read.
        names.Add("stale", 0);
        StreamDictionaryNames(names, false, *streams.Holding(c.bytes));
        EXPECT_EQ(names.GetNames(), c.names);
        EXPECT_EQ(names.GetIDs(), c.ids);
        EXPECT_EQ(ErrorLines(), c.logged);
    }
}

} // namespace
