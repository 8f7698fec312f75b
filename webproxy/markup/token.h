#pragma once
// What flows through a page chain: a token is a plain value whose low 8 bits
// are its kind and whose upper bits are a serial handed out by the chain's
// TokenIdSource. The text of a token, when it has one, lives in the chain's
// TokenTextStore under the serial.

#include <cstdint>

// 64 bits, so that serials never wrap within a page, however long.
using Token = uint64_t;

// Kinds by name: Kind::Word, Kind::Eof ...
namespace Kind {
enum : uint8_t {
    Bad = 0,
    Eof = 1,
    EndOfSentence = 2,
    Separator = 3,
    Newline = 4,
    Semicolon = 5,
    Dash = 6,
    NonClosingHyphen = 7,
    QuestionMark = 8,
    ExclamationMark = 9,
    OpenQuote = 10,
    CloseQuote = 11,
    OpenParen = 12,
    CloseParen = 13,
    OpenBracket = 14,
    CloseBracket = 15,
    OpenBrace = 16,
    CloseBrace = 17,
    Period = 18,
    Number = 19,
    Bullet = 20,
    Space = 21,
    Tab = 22,
    Word = 23,
    SingleOpenQuote = 24,
    SingleCloseQuote = 25,
    ContinueSentence = 26,
    NumberSequence = 27,
    PhoneNumber = 28,
    InternetName = 29,
    Colon = 30,
    IgnoredEndOfSentence = 31,
    UnnamedText = 32,
    Minus = 33,
    Plus = 34,
    UserCancel = 35,
    StopTranslating = 36,
    StartTranslating = 37,
    NoTranslate = 38,
    SkippedSent = 39,
    TokenBreak = 40,
    StartSelectionRegion = 41,
    EndSelectionRegion = 42,
    // Made by the HTML tokenizer; they have no registered names.
    MarkupTag = 69,    // a tag other than an end tag, a declaration or a whole comment
    MarkupEndTag = 70, // an end tag
    MarkupCharRef = 71,
    CommentStart = 72, // merged into one MarkupTag before it leaves the tokenizer
    CommentEnd = 73,
};
} // namespace Kind

inline uint8_t KindOf(Token token) {
    return uint8_t(token & 0xFF);
}

inline uint64_t SerialOf(Token token) {
    return token >> 8;
}

// A slot that holds no token: kind Bad, with a serial no chain hands out.
constexpr Token kEmptyTokenSlot = ~Token{0xFF};

// Sentence text (punctuation, blanks, words, numbers) as opposed to sentence
// and control markers and markup.
constexpr bool IsSentenceTextKind(uint32_t kind) {
    return (kind >= 3 && kind <= 25) || (kind >= 27 && kind <= 30) || (kind >= 32 && kind <= 34);
}

// Markup kinds 69 to 71, by the kind byte.
inline bool IsMarkupKind(Token token) {
    const uint8_t kind = KindOf(token);
    return kind >= Kind::MarkupTag && kind <= Kind::MarkupCharRef;
}
