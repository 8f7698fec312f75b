#include "editor/document/sentencepool.h"

#include "editor/document/sentencedatabase.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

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

// Sentences made side by side in a run count their markers as alive as
// those made one by one do, go one by one, and leave their places to
// sentences made later.
TEST(SentencePoolTest, SentencesOfARunCountAndGoAsOthers) {
    SentenceDatabase owner;
    const size_t markersBefore = Marker::LiveCount();
    SentencePool pool;
    SentenceInfo* single = pool.New(owner, 0, 0);
    constexpr size_t kRun = 300;
    auto* places = static_cast<std::byte*>(pool.TakeRun(kRun));
    std::vector<SentenceInfo*> run;
    for (size_t i = 0; i < kRun; ++i)
        run.push_back(SentencePool::NewInRun(places + i * pool.PlaceSize(), owner,
                                             SentenceInfo::kBookmarked, SentenceInfo::kManualEnd));
    EXPECT_EQ(Marker::LiveCount(), markersBefore + 2 * (kRun + 1));
    EXPECT_EQ(run.back()->GetFlags(), SentenceInfo::kBookmarked);
    EXPECT_TRUE(run.back()->HasManualEnd());
    EXPECT_EQ(&run.back()->GetTrgMarker().GetSentence(), run.back());
    pool.Delete(run[7]);
    pool.Delete(run.back());
    EXPECT_EQ(Marker::LiveCount(), markersBefore + 2 * (kRun - 1));
    const std::set<SentenceInfo*> remade{pool.New(owner, 0, 0), pool.New(owner, 0, 0)};
    EXPECT_EQ(remade, (std::set<SentenceInfo*>{run[7], run.back()}));
    for (SentenceInfo* sentence : remade)
        pool.Delete(sentence);
    for (size_t i = 0; i + 1 < kRun; ++i)
        if (i != 7)
            pool.Delete(run[i]);
    pool.Delete(single);
    EXPECT_EQ(Marker::LiveCount(), markersBefore);
}

} // namespace
