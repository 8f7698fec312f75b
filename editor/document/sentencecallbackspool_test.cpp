// The worker's callbacks objects, reused from sentence to sentence: the
// engine's calls made here by hand, as an engine that misbehaves would.

#include "editor/document/sentencecallbackspool.h"

#include "editor/document/callbackstesting.h"
#include "editor/document/workerstesting.h"

namespace {

using Callbacks = SentenceTranslationCallbacks;

// A record holds source ranges, target ranges and shared values. A range is a start and a length,
// so {0, 5} is "First".
const std::vector<RecordValues> kFirstRecords = {{{{0, 5}}, {{0, 2}}, {7, 1, 2, 3}}};
// Ranges in the CR LF texts the engine sees.
const std::vector<RecordValues> kSecondRecords = {{{{0, 3}}, {{0, 2}}, {8, 1, 4, 5}},
                                                  {{{5, 4}}, {{4, 1}}, {9, 1, 6, 7}}};

class SentenceCallbacksPoolTest : public WorkersTest {};

// However the engine ended the sentence before, the object serves the next
// one as a new one would.
TEST_F(SentenceCallbacksPoolTest, AReusedObjectKeepsNothingOfTheSentenceBefore) {
    struct Case {
        const char* name;
        std::function<void(Callbacks&)> engine;
    };
    // Ways for a sentence to end, most of them irregular: each may leave text, records, an error
    // mark or a set event behind in the object.
    const Case cases[] = {
        {"Done with 0",
         [](Callbacks& c) {
             EXPECT_EQ(WriteSentence(c, kFirstRecords, u"First."), S_OK);
             c.Done(0);
         }},
        {"two sentences",
         [](Callbacks& c) {
             WriteSentence(c, kFirstRecords, u"First.");
             WriteSentence(c, kFirstRecords, u"Again.");
             c.Done(1);
         }},
        {"Done twice",
         [](Callbacks& c) {
             WriteSentence(c, kFirstRecords, u"First.");
             c.Done(1);
             c.Done(1);
         }},
        {"characters only",
         [](Callbacks& c) {
             c.WriteCharacters(ComBstr(u"First.").get());
             c.Done(1);
         }},
        {"results not taken", [](Callbacks& c) { WriteSentence(c, kFirstRecords, u"First."); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SentenceCallbacksPool pool;
        ComPtr<Callbacks> first = pool.Take(u"First.", {});
        EXPECT_EQ(ReadCharacters(*first), u"First.");
        c.engine(*first);
        // Kept as a bare address, since a reference would stop the pool from handing the object
        // out again.
        Callbacks* used = first.get();
        // The engine and the worker let it go.
        first = nullptr;

        // The pool keeps one object at this point and holds its only reference, so Take must
        // return the same one.
        ComPtr<Callbacks> second = pool.Take(u"Two\r\nlines.", {});
        ASSERT_EQ(second.get(), used) << "reused";
        // The Done of the sentence before must not show through, or a worker would take results
        // before any were written.
        EXPECT_EQ(WaitForSingleObject(second->DoneEvent(), 0), DWORD(WAIT_TIMEOUT));
        EXPECT_FALSE(second->TerminatedAbnormally());
        EXPECT_EQ(ReadCharacters(*second), u"Two\r\nlines.");
        EXPECT_EQ(WriteSentence(*second, kSecondRecords, u"二つ\r\n行。"), S_OK);
        second->Done(1);
        EXPECT_EQ(WaitForSingleObject(second->DoneEvent(), 0), DWORD(WAIT_OBJECT_0));
        // The CR LF pairs have become single line feeds, so ranges behind the break move back by
        // one: source {5, 4} is now {4, 4} and target {4, 1} is now {3, 1}. Ranges before it stay.
        EXPECT_EQ(Take(*second), (TakenResults{u"二つ\n行。",
                                               {{{{0, 3}}, {{0, 2}}, {8, 1, 4, 5}},
                                                {{{4, 4}}, {{3, 1}}, {9, 1, 6, 7}}},
                                               false}));
        ClearErrorLines();
    }
}

TEST_F(SentenceCallbacksPoolTest, AnObjectTheEngineStillHoldsIsNotHandedOut) {
    SentenceCallbacksPool pool;
    ComPtr<Callbacks> held = pool.Take(u"Held.", {});
    // `held` adds a reference to the pool's own, so the search passes that object over and a
    // second one is made.
    ComPtr<Callbacks> other = pool.Take(u"Other.", {});
    EXPECT_NE(other.get(), held.get());
    // Read only after the second Take, to show that readying the other object left this one's text
    // and read position alone.
    EXPECT_EQ(ReadCharacters(*held), u"Held.");
    EXPECT_EQ(ReadCharacters(*other), u"Other.");
}

} // namespace
