#include "engine/alternateslist.h"

#include "engine/alternatewordsptr.h"
#include "engine/enginelookup.h"
#include "framework/wordrecordstesting.h"
#include "platform/com/arrayvalues.h"
#include "platform/com/combstr.h"
#include "platform/com/dispatchobject.h"
#include "platform/com/hresultexception.h"
#include "platform/com/safearray.h"
#include "platform/engine/standin/alternatewordlistobject.h"
#include "platform/engine/standin/standintesting.h"

#include <gtest/gtest.h>

namespace {

// Gives the HRESULT a call throws, or S_OK if it returns normally. Exceptions of other types pass
// through and fail the test.
HRESULT FailureOf(const auto& call) {
    try {
        call();
    } catch (const HResultException& e) {
        return e.hr();
    }
    return S_OK;
}

// "a book is light" translated as "本は軽い", with "a" translated by nothing.
struct Sentence {
    std::u16string source = u"a book is light";
    std::u16string translation = u"本は軽い";
    // Each record lists source ranges, target ranges, then dictionary ID, word length and the
    // parts of speech. Ranges are start and length: "book" is {2, 4} in the source and {0, 1} in
    // the translation. The empty target range of "a" shares start 0 with "book", which tests that
    // a replacement does not move it.
    std::vector<RecordValues> records = {
        {{{0, 1}}, {{0, 0}}, {kNoDictionaryID, 0, 8, 8}},
        {{{2, 4}}, {{0, 1}}, {0, 4, 1, 1}},
        {{{7, 2}}, {{1, 1}}, {0, 2, 2, 2}},
        {{{10, 5}}, {{2, 2}}, {0, 5, 3, 3}},
    };
};

const AltWordEntry kBookQuery{u"book", u"本", 1, 1, 4, 0, true};

struct Generation {
    const char* name;
    const char* profile;
};

class Alternates : public testing::TestWithParam<Generation> {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the engine
    // without checking it.
    void SetUp() override {
        engine = FindEngineInfoForPair("English to Japanese").CreateEngine();
        ASSERT_TRUE(engine);
    }
    AlternatesList QueryBook() {
        return AlternateWordsPtr(engine.get()).Query(u"a book", kBookQuery);
    }

    // Members are built in this order and destroyed in reverse, so the profile is set before SetUp
    // creates the engine, and the engine is released while the server still exists.
    ScopedStandInServer server;
    ScopedStandInProfile profile{GetParam().profile};
    ComPtr<IDispatch> engine;
};

// The stand-in's list object behind an alternatives list, when it has one.
AlternateWordListObject* StandInList(const AlternatesList& list) {
    auto items = ComPtr<IDispatch>(list.GetObject()).query<IAlternateWordList2>();
    return items ? static_cast<AlternateWordListObject*>(items.get()) : nullptr;
}

} // namespace

TEST_P(Alternates, ListTheDictionaryTranslationsOfTheWord) {
    AlternatesList list = QueryBook();
    const std::vector<AltWordEntry> all = list.GetAll();
    ASSERT_EQ(all.size(), 4u);
    // The first translation appears again at the end, so duplicates are kept in the dictionary's
    // order.
    const std::u16string translations[] = {u"本", u"帳簿", u"予約する", u"本"};
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].sourceWord, u"book");
        EXPECT_EQ(all[i].translation, translations[i]);
        EXPECT_EQ(all[i].dictID, 0) << "the system dictionary, not the word length";
        EXPECT_EQ(all[i].dictWordLen, 4);
        // Only the first entry is flagged, although the last one has the same translation.
        EXPECT_EQ(all[i].flag, i == 0);
    }
    EXPECT_EQ(all[2].trgPartOfSpeech, 2) << "a verb";
    EXPECT_EQ(list.GetItem(1), all[1]);
    // The count is one past the last index, the nearest invalid one, and every generation must
    // reject it with the same error.
    EXPECT_EQ(FailureOf([&] { list.GetItem(list.GetCount()); }), E_INVALIDARG);
}

TEST_P(Alternates, ChooseGivesTheAlternativeAndLearnsIt) {
    AlternatesList list = QueryBook();
    const AltWordEntry chosen = list.Choose(kBookQuery, 1, true);
    EXPECT_EQ(chosen, (AltWordEntry{u"book", u"帳簿", 1, 1, 4, 0, true}));
    if (AlternateWordListObject* standIn = StandInList(list)) {
        EXPECT_EQ(standIn->learned(), 1);
        list.Choose(kBookQuery, 2, false);
        EXPECT_EQ(standIn->learned(), 1);
    }
    // Index 9 lies beyond the four alternatives.
    EXPECT_EQ(FailureOf([&] { list.Choose(kBookQuery, 9, false); }), E_INVALIDARG);
}

TEST_P(Alternates, MatchTheQueryWithOrWithoutCase) {
    AlternatesList list = QueryBook();
    // With sourceOnly set the translation is left out of the comparison, which is why "x" can
    // still match. The exact argument decides whether case counts: "BOOK" matches "book" only
    // without it.
    struct Case {
        const char* name;
        AltWordEntry entry;
        bool sourceOnly;
        bool exact;
        bool matches;
    } cases[] = {
        {"same word", {u"book", u"本"}, false, true, true},
        {"other case, exact", {u"BOOK", u"x"}, true, true, false},
        {"other case", {u"BOOK", u"x"}, true, false, true},
        {"other translation", {u"book", u"x"}, false, false, false},
        {"other word", {u"cook", u"本"}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.MatchesQuery(c.entry, c.sourceOnly, c.exact), c.matches);
    }
}

// Alternative 1 is two characters long where the old word had one, so the later target ranges move
// by one: {1, 1} to {2, 1} and {2, 2} to {3, 2}. The source ranges do not change.
TEST_P(Alternates, ReplaceMovesTheLaterWordsOfTheTranslation) {
    Sentence s;
    std::vector<WordAlignmentRecord> records = RecordsOf(s.records);
    AlternatesList list = AlternateWordsPtr(engine.get()).Query(s.source, kBookQuery);
    list.ReplaceInTranslation(s.source, 2, 6, records, s.translation, 1, false);
    EXPECT_EQ(s.translation, u"帳簿は軽い");
    EXPECT_EQ(ValuesOf(records), (std::vector<RecordValues>{
                                     {{{0, 1}}, {{0, 0}}, {kNoDictionaryID, 0, 8, 8}},
                                     {{{2, 4}}, {{0, 2}}, {0, 4, 1, 1}},
                                     {{{7, 2}}, {{2, 1}}, {0, 2, 2, 2}},
                                     {{{10, 5}}, {{3, 2}}, {0, 5, 3, 3}},
                                 }));
    // Back to the shorter word, found from inside it; learned this time.
    list.ReplaceInTranslation(s.source, 3, 6, records, s.translation, 0, true);
    // The word shrinks from 2 characters to 1 and the later ranges move back, so text and records
    // must equal the originals. The range [3, 6) covers only "ook", which still finds the record
    // of "book"; a local list chooses by its own query and is not affected by the cut word.
    EXPECT_EQ(s.translation, u"本は軽い");
    EXPECT_EQ(ValuesOf(records), s.records);
    if (AlternateWordListObject* standIn = StandInList(list)) {
        EXPECT_EQ(standIn->learned(), 0);
    }
}

// Position 6 is the space between "book", which ends there, and "is", which starts at 7. No source
// range contains it, so both replacement routes must refuse and leave the caller's text and
// records alone.
TEST_P(Alternates, ReplaceOutsideEveryWordChangesNothing) {
    Sentence s;
    std::vector<WordAlignmentRecord> records = RecordsOf(s.records);
    AlternatesList list = AlternateWordsPtr(engine.get()).Query(s.source, kBookQuery);
    EXPECT_EQ(FailureOf([&] {
                  list.ReplaceInTranslation(s.source, 6, 7, records, s.translation, 1, false);
              }),
              E_INVALIDARG);
    EXPECT_EQ(s.translation, u"本は軽い");
    EXPECT_EQ(ValuesOf(records), s.records);
}

// Every TEST_P above runs once for each of these profiles, so an expectation there has to hold for
// all of them.
INSTANTIATE_TEST_SUITE_P(Generations, Alternates,
                         testing::Values(Generation{"Newest", ""},
                                         Generation{"Second", "alternatesV2"},
                                         Generation{"Oldest", "alternatesV1"}),
                         [](const auto& info) { return info.param.name; });

namespace {

// Creates the same engine as Alternates but sets no profile, for tests that wrap the engine's list
// or put their own object in its place.
class AlternatesOfTheEngine : public testing::Test {
protected:
    void SetUp() override {
        engine = FindEngineInfoForPair("English to Japanese").CreateEngine();
        ASSERT_TRUE(engine);
    }

    ScopedStandInServer server;
    ComPtr<IDispatch> engine;
};

// A list that offers only the older list interface: it hands every call to
// the stand-in's list and remembers what Choose and Learn were given.
class OlderListOnly : public DispatchObject<IAlternateWordList> {
public:
    explicit OlderListOnly(ComPtr<IAlternateWordList> list) : fList(std::move(list)) {}

    HRESULT GetCount(LONG* count) override { return fList->GetCount(count); }
    HRESULT GetSourceWord(LONG i, BSTR* out) override { return fList->GetSourceWord(i, out); }
    HRESULT GetTranslation(LONG i, BSTR* out) override { return fList->GetTranslation(i, out); }
    HRESULT GetSourcePartOfSpeech(LONG i, LONG* out) override {
        return fList->GetSourcePartOfSpeech(i, out);
    }
    HRESULT GetTargetPartOfSpeech(LONG i, LONG* out) override {
        return fList->GetTargetPartOfSpeech(i, out);
    }
    HRESULT GetDictID(LONG i, LONG* out) override { return fList->GetDictID(i, out); }
    HRESULT GetDictWordLen(LONG i, LONG* out) override { return fList->GetDictWordLen(i, out); }
    HRESULT GetFlag(LONG i, LONG* out) override { return fList->GetFlag(i, out); }
    HRESULT Choose(BSTR sourceWord, LONG sourcePos, BSTR translation, LONG targetPos,
                   LONG dictWordLen, LONG index, BSTR* text, LONG* o2, LONG* o3, LONG* o4,
                   LONG* o5) override {
        // Choose receives neither a dictionary ID nor a flag, so those two fields are filled with
        // 0 and false, and expected entries must use the same values.
        chosenFor = {ComBstr(sourceWord).str(),
                     ComBstr(translation).str(),
                     sourcePos,
                     targetPos,
                     dictWordLen,
                     0,
                     false};
        return fList->Choose(sourceWord, sourcePos, translation, targetPos, dictWordLen, index,
                             text, o2, o3, o4, o5);
    }
    HRESULT MatchesQuery(BSTR sourceWord, LONG sourcePos, BSTR translation, LONG targetPos,
                         LONG dictWordLen, LONG sourceOnly, LONG exact, LONG* matches) override {
        return fList->MatchesQuery(sourceWord, sourcePos, translation, targetPos, dictWordLen,
                                   sourceOnly, exact, matches);
    }
    HRESULT Learn(LONG index) override {
        // The index is noted before the call is passed on, so it is recorded even if the inner
        // list fails.
        learned = index;
        return fList->Learn(index);
    }

    AltWordEntry chosenFor;
    // No alternative has index -1, so this value means that Learn was not called.
    LONG learned = -1;

private:
    ComPtr<IAlternateWordList> fList;
};

// The oldest alternatives interface with arrays of the lengths asked for.
class SixArrays : public DispatchObject<IAlternateWords> {
public:
    // Ignores the query. The first length sizes the array of texts and the other five size the
    // number arrays in parameter order, so a test can make any one of them too short.
    HRESULT GetAlternateWords(BSTR, LONG, BSTR, LONG, LONG, VARIANT* translations,
                              VARIANT* sourcePoses, VARIANT* targetPoses, VARIANT* dictIds,
                              VARIANT* dictWordLens, VARIANT* flags) override {
        ++calls;
        SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, ULONG(lengths[0]));
        for (LONG i = 0; i < LONG(lengths[0]); ++i) {
            // SafeArrayPutElement stores its own copy of a BSTR, so this local string can be freed
            // at the end of each turn.
            ComBstr text(u"alternative");
            SafeArrayPutElement(texts, &i, text.get());
        }
        // The type tag and the pointer together hand the array to the variant, whose receiver then
        // has to free it.
        translations->vt = VT_ARRAY | VT_BSTR;
        translations->parray = texts;
        VARIANT* others[] = {sourcePoses, targetPoses, dictIds, dictWordLens, flags};
        for (size_t i = 0; i < 5; ++i) {
            // The parentheses matter: they ask for that many elements of value 7, where braces
            // would make a vector of two numbers.
            MakeUI4Array(std::vector<uint32_t>(lengths[i + 1], 7)).detach(others[i]);
        }
        return S_OK;
    }
    HRESULT ChooseAlternateWord(BSTR, LONG, BSTR, LONG, LONG, LONG, LONG, BSTR*, LONG*, LONG*,
                                LONG*, LONG*) override {
        return E_NOTIMPL;
    }

    // All lengths start at zero, so a test has to set them before its list is filled.
    std::array<size_t, 6> lengths{};
    int calls = 0;
};

} // namespace

TEST_F(AlternatesOfTheEngine, ReplaceOnTheOlderListSendsTheWordAndItsTranslation) {
    Sentence s;
    std::vector<WordAlignmentRecord> records = RecordsOf(s.records);
    AlternatesList engineList = AlternateWordsPtr(engine.get()).Query(s.source, kBookQuery);
    // Wraps the engine's real list so that the replacement has to go through the records and
    // Choose, not through the newer interface.
    auto older = MakeComObject<OlderListOnly>(
        ComPtr<IDispatch>(engineList.GetObject()).query<IAlternateWordList>());
    AlternatesList list(static_cast<IAlternateWordList*>(older.get()));
    list.ReplaceInTranslation(s.source, 2, 6, records, s.translation, 1, true);
    // The word "book" was cut from [2, 6) of the source and its translation from the record's
    // target range, while 1, 1 and 4 came from the record itself. The flag is false because Choose
    // never receives it.
    EXPECT_EQ(older->chosenFor, (AltWordEntry{u"book", u"本", 1, 1, 4, 0, false}));
    EXPECT_EQ(older->learned, 1);
    EXPECT_EQ(s.translation, u"帳簿は軽い");
    // The last word started at 2 and moves by one, as on the engine's own route.
    EXPECT_EQ(ValuesOf(records)[3].trg, (std::vector<WordRange>{{3, 2}}));
}

TEST_F(AlternatesOfTheEngine, RecordsTheEngineRebuildsOutsideTheTextsAreDropped) {
    Sentence s;
    // The first added record ends at 42 in a source of 15 characters. The second has a valid
    // source range, but its target ends at 52 where the new translation has 5 characters. Either
    // fault alone is enough to drop a record.
    s.records.push_back({{{2, 40}}, {{1, 1}}, {0, 2, 2, 2}});
    s.records.push_back({{{10, 1}}, {{50, 2}}, {0, 2, 2, 2}});
    std::vector<WordAlignmentRecord> records = RecordsOf(s.records);
    AlternatesList list = AlternateWordsPtr(engine.get()).Query(s.source, kBookQuery);
    // Capturing has to start before the replacement, because the messages are written while the
    // rebuilt records are filtered.
    testing::internal::CaptureStderr();
    list.ReplaceInTranslation(s.source, 2, 6, records, s.translation, 1, false);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(records.size(), 4u);
    EXPECT_EQ(log, "Ignoring Bad Dictionary Source record.\n"
                   "Ignoring Bad Dictionary Source record.\n");
}

TEST_F(AlternatesOfTheEngine, SixArraysOfUnequalLengthLeaveTheListUnfilled) {
    auto words = MakeComObject<SixArrays>();
    // The fifth length belongs to the dictionary word lengths, so that array has one element where
    // the others have two.
    words->lengths = {2, 2, 2, 2, 1, 2};
    AlternatesList list = AlternateWordsPtr(static_cast<IAlternateWords*>(words.get()))
                              .Query(u"a word", {u"word", u"x"});
    EXPECT_EQ(FailureOf([&] { list.GetCount(); }), E_INVALIDARG);
    // The failed attempt left nothing behind, so with equal lengths the same list can be filled on
    // the next request.
    words->lengths = {2, 2, 2, 2, 2, 2};
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetItem(1).translation, u"alternative");
    // One call failed and one succeeded. Query itself made none, and GetItem used what GetCount
    // had already fetched.
    EXPECT_EQ(words->calls, 2);
    list.GetAll();
    EXPECT_EQ(words->calls, 2) << "filled once";
}

TEST_F(AlternatesOfTheEngine, AnObjectWithoutAlternativesCannotBeAsked) {
    // This object describes the engine and offers none of the three alternatives interfaces, so
    // the query has nothing to ask.
    ComPtr<IDispatch> description = FindEngineInfoForPair("English to Japanese").GetObject();
    EXPECT_EQ(FailureOf([&] { AlternateWordsPtr(description.get()).Query(u"a", kBookQuery); }),
              E_NOINTERFACE);
    // Building a list on null succeeds; only using it fails, which is why the construction stands
    // outside FailureOf.
    AlternatesList none(nullptr);
    EXPECT_EQ(FailureOf([&] { none.GetCount(); }), E_NOINTERFACE);
}

// A found word ends at its start plus its length, so "big" at 2 gives {2, 5}. A missing word
// follows the same sum from -1: "cat" gives 2 and "book" gives 3. An empty word yields {0, 0}
// before any search.
TEST(FindWordInSentence, TheFirstOccurrenceOrMinusOne) {
    struct Case {
        const char* name;
        std::u16string sentence;
        std::u16string word;
        WordPosition expected;
    } cases[] = {
        {"twice", u"the cat saw the dog", u"the", {0, 3}},
        {"in the middle", u"a big book", u"big", {2, 5}},
        {"missing", u"a book", u"cat", {-1, 2}},
        {"longer than the sentence", u"ab", u"abc", {-1, 2}},
        {"empty sentence", u"", u"book", {-1, 3}},
        {"empty word", u"a book", u"", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WordPosition at = FindWordInSentence(c.sentence, c.word);
        EXPECT_EQ(at.start, c.expected.start);
        EXPECT_EQ(at.end, c.expected.end);
    }
}
