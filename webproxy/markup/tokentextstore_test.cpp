/*
 * Checks how token ids are laid out and how texts are kept under them. An id holds its kind in the
 * low 8 bits and a serial counted from 1 above that, and the serial must run on past 24 bits. The
 * store must find a text again by its token, answer false where none was set, keep a replaced text
 * readable, and hold up under several threads and beside other stores. Tokens come from a
 * TokenIdSource except where a test builds one by hand to get a value the source would not soon
 * hand out.
 */
#include "webproxy/markup/tokenidsource.h"
#include "webproxy/markup/tokentextstore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(TokenIdSource, KindInTheLowByteSerialAbove) {
    struct Case {
        const char* name;
        uint32_t kind;
        Token first;
    };
    // Kind 23 is 0x17, so the first token is (1 << 8) | 0x17 = 0x117. Kind 300 is 256 + 44, and
    // only the 44 may stay: the ninth bit would otherwise land in the serial.
    const Case cases[] = {
        {"word", 23, 0x117},
        {"only the low 8 bits of the kind", 300, (1 << 8) | 44},
        {"end of file", 1, 0x101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TokenIdSource ids;
        const Token token = ids.NewToken(c.kind);
        EXPECT_EQ(token, c.first);
        // The serial goes up by one and starts at bit 8, so the next token of the same kind is
        // 0x100 higher.
        EXPECT_EQ(ids.NewToken(c.kind), c.first + 0x100);
    }
}

TEST(TokenIdSource, SerialsDoNotWrapAfter24Bits) {
    TokenIdSource ids;
    Token last = 0;
    // Serials count from 1, so this many calls end on serial 2^24 + 2. That takes 25 bits, and 33
    // with the kind, so a token cut to 32 bits would fail here.
    for (uint32_t i = 0; i < (1u << 24) + 2; ++i)
        last = ids.NewToken(Kind::Word);
    EXPECT_EQ(SerialOf(last), (1u << 24) + 2);
    EXPECT_EQ(KindOf(last), Kind::Word);
}

TEST(TokenTextStore, TextsByToken) {
    TokenIdSource ids;
    TokenTextStore store;
    const std::u16string longText(40000, u'x');
    // The length is given because the constructor that takes a pointer alone would stop at the
    // zero and keep only the a.
    const std::u16string withZero(u"a\0b", 3);
    struct Case {
        const char* name;
        std::u16string text;
    };
    const Case cases[] = {
        {"one character", u"a"},
        {"short, held in place", u"abc"},
        {"longer, pooled", u"<P CLASS=x>"},
        {"empty", u""},
        {"a zero character counts", withZero},
        {"longer than a pool block", longText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Token token = ids.NewToken(Kind::Word);
        store.SetText(token, c.text);
        const char16_t* text = nullptr;
        // No case has 99 characters, so a length that is left unwritten shows up, even for the
        // empty text.
        size_t length = 99;
        ASSERT_TRUE(store.GetTextAndLength(token, text, &length));
        EXPECT_EQ(std::u16string(text, length), c.text);
        // A terminator must follow the counted characters, so that a caller can use the pointer as
        // a C string.
        EXPECT_EQ(text[length], u'\0');
        std::u16string copy;
        ASSERT_TRUE(store.GetTextCopy(token, copy));
        EXPECT_EQ(copy, c.text);
    }
}

TEST(TokenTextStore, TokensWithoutTextAnswerFalse) {
    TokenIdSource ids;
    TokenTextStore store;
    const Token stored = ids.NewToken(Kind::Word);
    store.SetText(stored, u"x");
    // Nothing is stored for these: a fresh low serial, one raised by 1 << 22 (bit 30 less the 8
    // kind bits), the value kEmptyTokenSlot, and serial 1 << 42 with kind 0.
    const Token controls[] = {ids.NewToken(Kind::Eof), ids.NewToken(Kind::TokenBreak) + (1u << 30),
                              kEmptyTokenSlot, Token(1) << 50};
    for (Token token : controls) {
        const char16_t* text = u"untouched";
        // The two calls differ on a miss: GetText sets the pointer to null, while GetTextCopy
        // leaves the caller's string as it was.
        EXPECT_FALSE(store.GetText(token, text));
        EXPECT_EQ(text, nullptr);
        std::u16string copy = u"untouched";
        EXPECT_FALSE(store.GetTextCopy(token, copy));
        EXPECT_EQ(copy, u"untouched");
    }
}

TEST(TokenTextStore, ASecondTextReplacesTheFirstAndEarlierTextsStay) {
    TokenIdSource ids;
    TokenTextStore store;
    const Token a = ids.NewToken(Kind::Word);
    // Bit 40 of the token is bit 32 of the serial, so this is serial 4294967296.
    const Token far = Token(Kind::Word) | (uint64_t(1) << 40); // serial past the dense range
    store.SetText(a, u"first text");
    // The pointer is taken before the replacement and read after it: a text already handed out
    // must not change under its holder.
    const char16_t* first = nullptr;
    ASSERT_TRUE(store.GetText(a, first));
    store.SetText(far, u"far away");
    store.SetText(a, u"second text");
    std::u16string now;
    ASSERT_TRUE(store.GetTextCopy(a, now));
    EXPECT_EQ(now, u"second text");
    EXPECT_EQ(std::u16string(first), u"first text"); // its space is not reused
    ASSERT_TRUE(store.GetTextCopy(far, now));
    EXPECT_EQ(now, u"far away");
}

TEST(TokenTextStore, StagesOnSeveralThreadsShareOneStore) {
    TokenIdSource ids;
    TokenTextStore store;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread appends to a list of its own and the outer
    // vector does not move.
    std::vector<std::vector<Token>> made(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                const Token token = ids.NewToken(Kind::Word);
                // Lengths 1 and 11 alternate, the two sizes that TextsByToken names as held in
                // place and pooled.
                store.SetText(token, i % 2 ? u"x" : u"longer text");
                made[t].push_back(token);
            }
        });
    // After the joins the lists and the store are used by this thread alone, so the checks need no
    // lock.
    for (auto& thread : threads)
        thread.join();
    for (const auto& tokens : made)
        for (size_t i = 0; i < tokens.size(); ++i) {
            std::u16string text;
            ASSERT_TRUE(store.GetTextCopy(tokens[i], text));
            ASSERT_EQ(text, i % 2 ? u"x" : u"longer text");
        }
}

TEST(TokenTextStore, OneThreadWritesToSeveralStoresInTurn) {
    TokenIdSource ids;
    std::vector<Token> made;
    auto first = std::make_unique<TokenTextStore>();
    TokenTextStore second;
    // Even numbers go to the first store and odd ones to the second, so the thread changes store
    // at every step and a writing place kept for the thread alone would mix them up.
    for (int i = 0; i < 3000; ++i) {
        const Token token = ids.NewToken(Kind::Word);
        made.push_back(token);
        (i % 2 ? second : *first).SetText(token, u"text " + std::u16string(1, char16_t(i)));
    }
    // A store made where a gone one was keeps its texts apart.
    first = std::make_unique<TokenTextStore>();
    const Token later = ids.NewToken(Kind::Word);
    first->SetText(later, u"after");
    std::u16string text;
    ASSERT_TRUE(first->GetTextCopy(later, text));
    EXPECT_EQ(text, u"after");
    // Only odd places are checked, since the even texts went with the store that was replaced. One
    // token was made a step, so made[i] belongs to text i.
    for (size_t i = 1; i < made.size(); i += 2) {
        ASSERT_TRUE(second.GetTextCopy(made[i], text));
        ASSERT_EQ(text, u"text " + std::u16string(1, char16_t(i)));
    }
}

} // namespace
