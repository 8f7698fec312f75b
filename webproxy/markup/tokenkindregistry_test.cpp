/*
 * Checks the name table through its public calls and, apart from it, the kind ranges of
 * IsSentenceTextKind. The table is shared by the whole process, so the fixture pairs a Start with
 * a Stop around its tests; each then begins with Bad and EOF alone, provided nothing else holds a
 * Start.
 */
#include "webproxy/markup/token.h"
#include "webproxy/markup/tokenkindregistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class TokenKindRegistryTest : public testing::Test {
protected:
    void SetUp() override { TokenKindRegistry::Start(); }
    void TearDown() override { TokenKindRegistry::Stop(); }
};

TEST_F(TokenKindRegistryTest, NamesAndNumbers) {
    TokenKindRegistry::RegisterSentenceKinds();
    TokenKindRegistry::RegisterSentenceKinds();
    struct Case {
        const char* name;
        uint32_t number;
    };
    const Case cases[] = {{"Bad", 0},           {"EOF", 1},         {"EndOfSentence", 2},
                          {"Number", 19},       {"Word", 23},       {"IgnoredEndOfSentence", 31},
                          {"Minus", 33},        {"TokenBreak", 40}, {"EndSelectionRegion", 42},
                          {"not registered", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TokenKindRegistry::FindKind(c.name), c.number);
    }
    // Known names keep their numbers whether the call asks for a free one or for 77.
    EXPECT_EQ(TokenKindRegistry::Register("Number", 0), 19u);
    EXPECT_EQ(TokenKindRegistry::Register("Number", 77), 19u);
    EXPECT_EQ(TokenKindRegistry::Register("Bad", 0), 0u);
    EXPECT_EQ(TokenKindRegistry::NameOf(32), "");
    EXPECT_EQ(TokenKindRegistry::NameOf(21), "Space");
}

TEST_F(TokenKindRegistryTest, FreeNumbersAreTakenSmallestFirstUntilFull) {
    EXPECT_EQ(TokenKindRegistry::Register("first", 0), 2u);
    EXPECT_EQ(TokenKindRegistry::Register("given", 5), 5u);
    EXPECT_EQ(TokenKindRegistry::Register("second", 0), 3u);
    EXPECT_EQ(TokenKindRegistry::Register("clash", 5), 5u);
    EXPECT_EQ(TokenKindRegistry::NameOf(5), "given"); // the number keeps its first name
    // Numbers 0, 1, 2, 3 and 5 are taken, as "clash" used up no new one; 251 fillers make 256.
    for (int i = 0; i < 251; ++i)
        TokenKindRegistry::Register("filler" + std::to_string(i), 0);
    EXPECT_THROW(TokenKindRegistry::Register("one too many", 0), std::length_error);
    EXPECT_EQ(TokenKindRegistry::FindKind("one too many"), 0u);
}

TEST_F(TokenKindRegistryTest, TheLastStopEmptiesIt) {
    // The count is now 2 with the one from SetUp, so the first Stop below leaves the table alone
    // and the second empties it.
    TokenKindRegistry::Start();
    TokenKindRegistry::Register("kept", 0);
    TokenKindRegistry::Stop();
    EXPECT_NE(TokenKindRegistry::FindKind("kept"), 0u);
    TokenKindRegistry::Stop();
    EXPECT_EQ(TokenKindRegistry::FindKind("kept"), 0u);
    TokenKindRegistry::Start(); // for TearDown
}

// The text kinds are 3 to 25, 27 to 30 and 32 to 34; the cases sit mainly at the edges and in the
// gaps 26 and 31.
TEST(SentenceTextKinds, TextAgainstMarkers) {
    for (uint32_t kind : {2u, 26u, 31u, 35u, 69u, 70u, 71u, 0u, 1u, 36u, 40u})
        EXPECT_FALSE(IsSentenceTextKind(kind)) << kind;
    for (uint32_t kind : {3u, 4u, 21u, 23u, 25u, 27u, 30u, 32u, 34u})
        EXPECT_TRUE(IsSentenceTextKind(kind)) << kind;
}

} // namespace
