#include "editor/document/sentencepool.h"

#include "editor/document/sentencedatabase.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Sentences over several blocks, deleted out of order: each goes with its
// markers, its place is taken again before a new block is started, and
// what stays keeps its own place.
TEST(SentencePoolTest, DeletedSentencesGoOneByOneAndLeaveTheirPlaces) {
    SentenceDatabase owner;
    const size_t markersBefore = Marker::LiveCount();
    SentencePool pool;
    std::vector<SentenceInfo*> made;
    for (int i = 0; i < 700; ++i)
        made.push_back(pool.New(owner, SentenceInfo::kNeedsEndCheck, 0));
    EXPECT_EQ(Marker::LiveCount(), markersBefore + 2 * made.size());
    std::set<SentenceInfo*> freed;
    for (size_t i = 0; i < made.size(); i += 3) {
        made[i]->SetBookmarked(true);
        pool.Delete(made[i]);
        freed.insert(made[i]);
    }
    EXPECT_EQ(Marker::LiveCount(), markersBefore + 2 * (made.size() - freed.size()));
    std::set<SentenceInfo*> remade;
    for (size_t i = 0; i < freed.size(); ++i) {
        SentenceInfo* sentence = pool.New(owner, SentenceInfo::kNeedsEndCheck, 0);
        // A new sentence, whatever was in its place.
        EXPECT_EQ(sentence->GetFlags(), SentenceInfo::kNeedsEndCheck);
        EXPECT_EQ(&sentence->GetSrcMarker().GetSentence(), sentence);
        remade.insert(sentence);
    }
    EXPECT_EQ(remade, freed);
    for (size_t i = 0; i < made.size(); ++i)
        if (i % 3 != 0)
            pool.Delete(made[i]);
    for (SentenceInfo* sentence : remade)
        pool.Delete(sentence);
    EXPECT_EQ(Marker::LiveCount(), markersBefore);
}

} // namespace
