// The sentence database's end-of-sentence check through the registered stand-in.

#include "editor/document/enginesentenceendscanner.h"

#include "editor/document/sentencedatabase.h"
#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/workerstesting.h"
#include "platform/com/hresultexception.h"

namespace {

class EngineSentenceEndScannerTest : public WorkersTest {};

TEST_F(EngineSentenceEndScannerTest, FindsTheFirstSentenceWithEveryScannerGeneration) {
    for (const char* profile : {"", "scanner2", "scanner1"}) {
        EngineSentenceEndScanner scanner(MakeEngine(EngineHome::OwnApartment, profile).get());
        uint32_t length = 0;
        EXPECT_TRUE(scanner.FindSentenceEnd(u"Dog bark. Cats", &length)) << profile;
        // "Dog bark." is nine units and the space after it the tenth, so the length runs up to the
        // start of "Cats".
        EXPECT_EQ(length, 10u) << profile;
    }
}

TEST_F(EngineSentenceEndScannerTest, TheDatabaseAsksItWhetherAppendedTextStaysInTheSentence) {
    EngineSentenceEndScanner scanner(MakeEngine(EngineHome::TestThread).get());
    SentenceDatabase db;
    db.SetEngine(&scanner);
    Load(db, {{u"Dog bark. ", u"犬が吠える。"}, {u"Cats", u"猫"}});
    // Sentence 0 already has its period and space, so the appended text begins a sentence of its
    // own and the end stays.
    EXPECT_FALSE(db.SentenceEndMovesWithAppendedText(0, u"Birds sing."));
    // "Cats" has no end mark, so " purred." continues it and the end moves.
    EXPECT_TRUE(db.SentenceEndMovesWithAppendedText(1, u" purred."));
}

TEST_F(EngineSentenceEndScannerTest, AnObjectWithoutAScannerFails) {
    EngineSentenceEndScanner scanner(MakeLocator().get());
    uint32_t length = 0;
    // The locator is a COM object without a scanner: the direct call throws, while the database
    // below turns the same failure into false.
    EXPECT_THROW(scanner.FindSentenceEnd(u"Dog bark.", &length), HResultException);
    SentenceDatabase db;
    db.SetEngine(&scanner);
    EXPECT_FALSE(db.FindFirstSentenceLength(u"Dog bark.", &length));
}

} // namespace
