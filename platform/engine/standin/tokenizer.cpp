#include "platform/engine/standin/tokenizer.h"

#include <algorithm>

namespace {

// Character references are short: "&amp;", "&#12354;".
constexpr size_t kLongestReference = 10;

bool isAsciiWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'\'';
}

bool isPunctuationBlock(char16_t c) {
    return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

bool isWordChar(char16_t c) {
    return isAsciiWordChar(c) ||
           (c >= 0x00C0 && !isPunctuationBlock(c) && c != 0x00D7 && c != 0x00F7 && c != 0xFEFF);
}

bool isLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}

class Scanner {
public:
    Scanner(std::u16string_view text, TokenizerMode mode, const DictionarySet& dictionaries)
        : text_(text), mode_(mode), dictionaries_(dictionaries) {}

    std::vector<Token> run() {
        while (pos_ < text_.size())
            tokens_.push_back(next());
        return std::move(tokens_);
    }

private:
    Token next() {
        char16_t c = text_[pos_];
        if (mode_.markup && c == u'<')
            return take(TokenKind::Markup, markupEnd());
        if (mode_.markup && c == u'&' && referenceEnd() > pos_)
            return take(TokenKind::Markup, referenceEnd());
        if (c == u'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n')
            return take(TokenKind::LineEnd, pos_ + 2);
        if (isLineEnd(c))
            return take(TokenKind::LineEnd, pos_ + 1);
        if (IsBlank(c))
            return take(TokenKind::Space, runEnd(IsBlank));
        if (!isWordChar(c))
            return take(TokenKind::Punctuation, pos_ + 1);
        if (mode_.spacedSource)
            return take(TokenKind::Word, runEnd(isWordChar));
        if (isAsciiWordChar(c))
            return take(TokenKind::Word, runEnd(isAsciiWordChar));
        return take(TokenKind::Word, pos_ + longestMatch());
    }

    Token take(TokenKind kind, size_t end) {
        Token token{kind, pos_, end - pos_};
        pos_ = end;
        return token;
    }

    template <class Predicate> size_t runEnd(Predicate belongs) const {
        size_t end = pos_;
        while (end < text_.size() && belongs(text_[end]))
            ++end;
        return end;
    }

    size_t markupEnd() const {
        size_t close = text_.find(u'>', pos_);
        return close == std::u16string_view::npos ? text_.size() : close + 1;
    }

    // The end of a character reference at pos_, or pos_ when there is none.
    size_t referenceEnd() const {
        size_t limit = std::min(text_.size(), pos_ + kLongestReference);
        for (size_t i = pos_ + 1; i < limit; ++i) {
            if (text_[i] == u';')
                return i > pos_ + 1 ? i + 1 : pos_;
            if (!isAsciiWordChar(text_[i]) && text_[i] != u'#')
                return pos_;
        }
        return pos_;
    }

    // The longest dictionary word at pos_ among the word characters there; 1
    // when none matches.
    size_t longestMatch() const {
        size_t run = std::min(runEnd(isWordChar) - pos_, dictionaries_.LongestSource());
        for (size_t length = run; length > 1; --length)
            if (dictionaries_.Find(text_.substr(pos_, length)).entry)
                return length;
        return 1;
    }

    std::u16string_view text_;
    TokenizerMode mode_;
    const DictionarySet& dictionaries_;
    size_t pos_ = 0;
    std::vector<Token> tokens_;
};

} // namespace

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0x3000 || c == 0x00A0;
}

bool IsSentencePunctuation(char16_t c) {
    return c == u'.' || c == u'!' || c == u'?' || c == 0x3002 || c == 0xFF01 || c == 0xFF1F ||
           c == 0xFF0E;
}

bool IsSpacedLanguage(std::u16string_view language) {
    return language != u"Japanese" && language != u"Chinese";
}

std::vector<Token> Tokenize(std::u16string_view text, TokenizerMode mode,
                            const DictionarySet& dictionaries) {
    return Scanner(text, mode, dictionaries).run();
}
