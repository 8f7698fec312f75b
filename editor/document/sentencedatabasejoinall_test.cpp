#include "editor/document/sentencedatabase.h"

#include "editor/document/documentremains.h"
#include "editor/document/sentencedatabase_testing.h"
#include "platform/led/marker.h"
#include "platform/led/markerowner.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct JoinCase {
    const char* name;
    std::vector<SentencePair> sentences;
    // Done after loading: flags, words, a separator lost.
    void (*prepare)(SentenceDatabase&) = nullptr;
};

void PrintTo(const JoinCase& joinCase, std::ostream* out) {
    *out << joinCase.name;
}

WordAlignmentRecord Word(uint32_t srcStart, uint32_t srcLength, uint32_t trgStart,
                         uint32_t trgLength) {
    return WordAlignmentRecord({{srcStart, srcLength}}, {{trgStart, trgLength}}, 7, 3, 1, 2);
}

const std::vector<JoinCase>& JoinCases() {
    static const std::vector<JoinCase> cases = {
        {"one sentence", {{u"Only", u"唯一"}}},
        {"three sentences", {{u"A. ", u"あ。"}, {u"B. ", u"い。"}, {u"C", u"う"}}},
        {"empty sentences between and at the end",
         {{u"A.", u""}, {u"", u""}, {u"", u"い"}, {u"B", u""}, {u"", u""}}},
        {"words and flags on every sentence",
         {{u"Red car. ", u"赤い車。"}, {u"Blue sky. ", u"青い空。"}, {u"Green", u"緑"}},
         [](SentenceDatabase& db) {
             for (int32_t i = 0; i < db.GetSentenceCount(); ++i) {
                 db.GetSentence(i).SetWordRecords({Word(0, 3, 0, 2), Word(4, 3, 2, 1)});
                 db.GetSentence(i).SetFlags(uint8_t(SentenceInfo::kBookmarked << (i % 2)),
                                            uint8_t(i));
             }
         }},
        {"a separator lost on one side",
         {{u"A. ", u"あ。"}, {u"B. ", u"い。"}, {u"C", u"う"}},
         [](SentenceDatabase& db) { db.GetTrgTextStore().Replace(2, 3, u"", 0); }},
        {"settings words and locks on every sentence",
         {{u"Time flies. ", u"時は飛ぶ。"}, {u"Fruit flies", u"果物"}},
         [](SentenceDatabase& db) {
             for (int32_t i = 0; i < db.GetSentenceCount(); ++i) {
                 SentenceInfo& sentence = db.GetSentence(i);
                 sentence.SetPOSSettings({{0, 4, u"noun"}, {5, 5, u"verb"}});
                 sentence.SetWordRecords({Word(0, 4, 0, 1)});
                 sentence.SetFlags(SentenceInfo::kLocked | SentenceInfo::kPostEdited, 0);
             }
         }},
    };
    return cases;
}

// What a document does once one sentence is left: both texts emptied, the
// sentence unlocked first.
void EmptyTexts(SentenceDatabase& db) {
    db.GetSentence(0).SetLocked(false);
    db.GetSentence(0).SetPostEdited(false);
    for (bool source : {true, false}) {
        ChunkedArrayTextStore& store = db.GetTextStore(source);
        store.Replace(0, store.GetLength(), u"");
    }
}

// Both left with one sentence, alike in texts, markers, flags and words.
void ExpectSameOneSentence(SentenceDatabase& atOnce, SentenceDatabase& oneByOne) {
    ASSERT_EQ(atOnce.GetSentenceCount(), 1);
    ASSERT_EQ(oneByOne.GetSentenceCount(), 1);
    for (bool source : {true, false}) {
        EXPECT_EQ(StoreText(atOnce, source), StoreText(oneByOne, source)) << source;
        EXPECT_EQ(atOnce.GetSentence(0).GetMarker(source).GetStart(), 0u);
        EXPECT_EQ(atOnce.GetSentence(0).GetMarker(source).GetEnd(),
                  oneByOne.GetSentence(0).GetMarker(source).GetEnd());
        EXPECT_EQ(atOnce.GetTextStore(source).GetMarkerCount(),
                  oneByOne.GetTextStore(source).GetMarkerCount());
    }
    const SentenceInfo& joined = atOnce.GetSentence(0);
    EXPECT_EQ(joined.GetFlags(), oneByOne.GetSentence(0).GetFlags());
    EXPECT_EQ(joined.GetFlags2(), oneByOne.GetSentence(0).GetFlags2());
    const auto words = joined.GetWordRecords();
    const auto expectedWords = oneByOne.GetSentence(0).GetWordRecords();
    ASSERT_EQ(words.size(), expectedWords.size());
    for (size_t k = 0; k < words.size(); ++k) {
        EXPECT_EQ(words[k].srcRanges, expectedWords[k].srcRanges) << k;
        EXPECT_EQ(words[k].trgRanges, expectedWords[k].trgRanges) << k;
    }
    EXPECT_EQ(joined.GetPOSSettings(), oneByOne.GetSentence(0).GetPOSSettings());
    EXPECT_EQ(atOnce.CountBookmarkedSentences(), oneByOne.CountBookmarkedSentences());
    EXPECT_EQ(atOnce.CountSentencesNeedingTranslation(),
              oneByOne.CountSentencesNeedingTranslation());
    EXPECT_EQ(atOnce.FirstSentenceNeedingEndCheck(), oneByOne.FirstSentenceNeedingEndCheck());
}

// A database of the case, with the case's preparation done, heard by a
// watcher from then on.
struct WatchedDatabase {
    explicit WatchedDatabase(const JoinCase& joinCase) {
        Load(db, joinCase.sentences);
        if (joinCase.prepare != nullptr) {
            joinCase.prepare(db);
        }
        db.AddWatcher(&watcher);
    }
    ~WatchedDatabase() { db.RemoveWatcher(&watcher); }
    WatchedDatabase(const WatchedDatabase&) = delete;
    WatchedDatabase& operator=(const WatchedDatabase&) = delete;

    SentenceDatabase db{5};
    RecordingWatcher watcher;
};

class JoiningAllSentences : public ::testing::TestWithParam<JoinCase> {};

// In one step, as joining them one after another from the end, and the texts
// emptied after.
TEST_P(JoiningAllSentences, EndsAsRemovingEachBoundaryFromTheEnd) {
    WatchedDatabase atOnce(GetParam());
    WatchedDatabase oneByOne(GetParam());
    atOnce.db.DropAllSentenceBoundaries();
    while (oneByOne.db.GetSentenceCount() > 1) {
        oneByOne.db.RemoveSentenceBoundary(oneByOne.db.GetSentenceCount() - 2);
    }
    // The boundaries' removal, in one call; the edits that empty the texts
    // are heard as they come.
    auto removals = [](RecordingWatcher& watcher) {
        std::vector<std::string> calls;
        for (const std::string& call : watcher.calls) {
            if (call.find("remove") != std::string::npos) {
                calls.push_back(call);
            }
        }
        watcher.calls.clear();
        return calls;
    };
    const auto heard = removals(atOnce.watcher);
    EXPECT_EQ(EachSentence(heard), EachSentence(removals(oneByOne.watcher)));
    EXPECT_LE(heard.size(), 2u);
    for (SentenceDatabase* db : {&atOnce.db, &oneByOne.db}) {
        EmptyTexts(*db);
    }
    EXPECT_EQ(atOnce.watcher.calls, oneByOne.watcher.calls);
    ExpectSameOneSentence(atOnce.db, oneByOne.db);
}

// What a closing document does: its contents handed over whole and freed a
// piece at a time leave what joining and emptying leave, and no marker.
TEST_P(JoiningAllSentences, HandingOverEverythingEndsAsJoiningAndEmptying) {
    const size_t markersBefore = Marker::LiveCount();
    {
        WatchedDatabase handedOver(GetParam());
        WatchedDatabase joined(GetParam());
        std::unique_ptr<DocumentRemains> remains = handedOver.db.HandOverEverything();
        ASSERT_NE(remains, nullptr);
        joined.db.DropAllSentenceBoundaries();
        EmptyTexts(joined.db);
        // The lock, the edit mark, words and settings go afterwards, as a
        // document clears them.
        for (SentenceDatabase* db : {&handedOver.db, &joined.db}) {
            SentenceInfo& left = db->GetSentence(0);
            left.SetLocked(false);
            left.SetPostEdited(false);
            left.SetWordRecords({});
            left.SetPOSSettings({});
        }
        EXPECT_EQ(handedOver.watcher.calls, joined.watcher.calls);
        ExpectSameOneSentence(handedOver.db, joined.db);
        // Each call frees a few pieces even when its time is up.
        while (!remains->FreeSome(DeferredFreeing::Clock::time_point::min())) {
        }
    }
    EXPECT_EQ(Marker::LiveCount(), markersBefore);
}

// A pane (or anything else) that sees a store keeps the contents in place.
TEST(HandingOverEverything, IsRefusedWhileAnotherOwnerSeesAStore) {
    struct Onlooker : MarkerOwner {
        explicit Onlooker(ChunkedArrayTextStore& store) : store(store) {}
        ChunkedArrayTextStore* PeekAtTextStore() const override { return &store; }
        ChunkedArrayTextStore& store;
    };
    for (bool source : {true, false}) {
        SentenceDatabase db{5};
        Load(db, {{u"A. ", u"あ。"}, {u"B", u"い"}});
        const std::u16string text = StoreText(db, source);
        Onlooker onlooker(db.GetTextStore(source));
        db.GetTextStore(source).AddMarkerOwner(&onlooker);
        EXPECT_EQ(db.HandOverEverything(), nullptr) << source;
        EXPECT_EQ(db.GetSentenceCount(), 2) << source;
        EXPECT_EQ(StoreText(db, source), text) << source;
        db.GetTextStore(source).RemoveMarkerOwner(&onlooker);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, JoiningAllSentences, ::testing::ValuesIn(JoinCases()),
                         CaseName());

} // namespace
