/*
 * Cuts a text into tokens in one pass from left to right. A Scanner keeps the position, and each
 * step tests for the kinds of piece in a fixed order: markup, line ends, blanks, verbatim pieces,
 * symbols, punctuation and, last, words. In unspaced languages a run of ideographs is split
 * further, by the morphology when one is given, else by the longest dictionary match. Tokens
 * locate their text by offset and length.
 */
#include "platform/engine/standin/tokenizer.h"

#include "platform/engine/standin/characters.h"
#include "platform/engine/standin/markup.h"

#include <algorithm>

namespace {

// These limits cap how far ahead a scheme or mailbox name is looked for, so that a long text such
// as "a.a.a.a" is not read to its end again at each token.
constexpr size_t kLongestScheme = 32;
constexpr size_t kLongestMailbox = 64;

// Only printable ASCII passes, so Japanese text written directly after a URL ends it.
bool isUrlChar(char16_t c) {
    return c > 0x20 && c < 0x7F && c != u'<' && c != u'>' && c != u'"' && c != u'`' && c != u'\\' &&
           c != u'{' && c != u'}' && c != u'|' && c != u'^';
}

bool isApostrophe(char16_t c) {
    return c == u'\'' || c == 0x2019;
}

// The colon and the full-width forms count too, which keeps "12:30" as well as "1,000" in one
// piece.
bool isDecimalSeparator(char16_t c) {
    return c == u'.' || c == u',' || c == u':' || c == 0xFF0E || c == 0xFF0C || c == 0xFF1A;
}

// Trailing punctuation belongs to the sentence, not to the URL; a closing
// parenthesis stays when the URL opened one.
size_t trimUrl(std::u16string_view text, size_t start, size_t end) {
    while (end > start) {
        char16_t last = text[end - 1];
        if (last == u')') {
            // Parentheses are counted again after each cut: "a(b))" has one opening and two
            // closing, so the last goes; "a(b)" is then balanced and stays.
            auto url = text.substr(start, end - start);
            if (std::count(url.begin(), url.end(), u'(') >=
                std::count(url.begin(), url.end(), u')'))
                break;
        } else if (std::u16string_view(u".,;:!?'*").find(last) == std::u16string_view::npos) {
            break;
        }
        --end;
    }
    return end;
}

size_t urlEnd(std::u16string_view text, size_t pos) {
    size_t scheme = pos;
    while (scheme < text.size() && scheme - pos < kLongestScheme &&
           (IsAsciiAlnum(text[scheme]) || text[scheme] == u'+' || text[scheme] == u'-' ||
            text[scheme] == u'.'))
        ++scheme;
    size_t body;
    if (text.substr(scheme).starts_with(u"://"))
        body = scheme + 3;
    else if (text.size() - pos > 4 &&
             (text.substr(pos, 4) == u"www." || text.substr(pos, 4) == u"WWW."))
        body = pos + 4;
    else
        return pos;
    size_t end = body;
    while (end < text.size() && isUrlChar(text[end]))
        ++end;
    end = trimUrl(text, body, end);
    return end > body ? end : pos;
}

size_t emailEnd(std::u16string_view text, size_t pos) {
    auto local = [](char16_t c) {
        return IsAsciiAlnum(c) ||
               std::u16string_view(u"._%+-").find(c) != std::u16string_view::npos;
    };
    size_t at = pos;
    while (at < text.size() && at - pos < kLongestMailbox && local(text[at]))
        ++at;
    // The mailbox name must be followed by "@" at once; one longer than the limit stops short of
    // it and is refused.
    if (at == pos || at >= text.size() || text[at] != u'@')
        return pos;
    size_t end = at + 1;
    while (end < text.size() && (IsAsciiAlnum(text[end]) || text[end] == u'-' || text[end] == u'.'))
        ++end;
    while (end > at + 1 && (text[end - 1] == u'.' || text[end - 1] == u'-'))
        --end;
    // The domain has a dot between two labels.
    size_t dot = text.substr(0, end).find(u'.', at + 1);
    return dot != std::u16string_view::npos && dot > at + 1 ? end : pos;
}

size_t numberEnd(std::u16string_view text, size_t pos) {
    auto digit = [&](size_t at) {
        return at < text.size() && ClassAt(text, at) == CharClass::Digit;
    };
    if (!digit(pos))
        return pos;
    size_t end = pos;
    for (;;) {
        while (digit(end))
            ++end;
        // A separator is taken only with a digit behind it: "1,000.5" is one number, but in "3, 4"
        // the first ends before the comma.
        if (end + 1 < text.size() && isDecimalSeparator(text[end]) && digit(end + 1))
            ++end;
        else
            break;
    }
    // A letter behind the digits rejects the whole number, not just its last part: "1.5kg" gives
    // `pos`, and the scanner then takes "1" as a word.
    if (end < text.size() && ClassAt(text, end) == CharClass::Letter)
        return pos;
    return end;
}

// Serves for one text: run() moves the tokens out. The text and the dictionaries are referred to,
// not copied, and must outlive the Scanner.
class Scanner {
public:
    Scanner(std::u16string_view text, TokenizerMode mode, const DictionarySet& dictionaries)
        : text_(text), mode_(mode), dictionaries_(dictionaries) {}

    std::vector<Token> run() {
        while (pos_ < text_.size())
            scan();
        return std::move(tokens_);
    }

private:
    // run() ends only if each call moves pos_ on, which is why the finders that answer `pos` for
    // no match are tested with "> pos_" before their end is used.
    void scan() {
        char16_t c = text_[pos_];
        if (mode_.markup && c == u'<' && MarkupEnd(text_, pos_) > pos_)
            return take(TokenKind::Markup, MarkupEnd(text_, pos_));
        if (mode_.markup && c == u'&' && ReferenceEnd(text_, pos_) > pos_)
            return take(TokenKind::Markup, ReferenceEnd(text_, pos_));
        // Must come before the single line ends, or a CR LF pair would count as two.
        if (c == u'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n')
            return take(TokenKind::LineEnd, pos_ + 2);
        if (IsLineEnd(c))
            return take(TokenKind::LineEnd, pos_ + 1);
        CharClass kind = ClassAt(text_, pos_);
        if (kind == CharClass::Blank)
            return take(TokenKind::Space,
                        runEnd([](CharClass k) { return k == CharClass::Blank; }));
        // Comes before the words, since a URL also starts with a letter or digit and would be cut
        // at its first colon or dot.
        if (size_t end = VerbatimEnd(text_, pos_); end > pos_)
            return take(TokenKind::Verbatim, end);
        if (kind == CharClass::Symbol)
            return take(TokenKind::Verbatim, GraphemeEnd(text_, pos_));
        if (kind == CharClass::Punctuation || kind == CharClass::Extender)
            return take(TokenKind::Punctuation, GraphemeEnd(text_, pos_));
        if (mode_.spacedSource)
            return take(TokenKind::Word, wordEnd(true));
        if (kind != CharClass::Ideograph)
            return take(TokenKind::Word, wordEnd(false));
        // Extenders stay in the run, so that one following an ideograph is segmented together with
        // it.
        size_t end = runEnd(
            [](CharClass k) { return k == CharClass::Ideograph || k == CharClass::Extender; });
        segment(end);
    }

    void take(TokenKind kind, size_t end) {
        // The base stays empty and `grammatical` false here; only words from the morphology carry
        // them.
        tokens_.push_back(Token{kind, pos_, end - pos_, {}, false});
        pos_ = end;
    }

    template <class Belongs> size_t runEnd(Belongs belongs) const {
        size_t end = pos_;
        while (end < text_.size() && belongs(ClassAt(text_, end)))
            end += CodePointLength(text_, end);
        return end;
    }

    // Letters and digits, with an apostrophe between letters ("don't");
    // `ideographs`: in spaced text, ideographs too.
    size_t wordEnd(bool ideographs) const {
        size_t end = pos_;
        while (end < text_.size()) {
            CharClass kind = ClassAt(text_, end);
            bool inWord = kind == CharClass::Letter || kind == CharClass::Digit ||
                          kind == CharClass::Extender ||
                          (ideographs && kind == CharClass::Ideograph);
            // Needs a letter on both sides: "dogs'" ends before the apostrophe. `end > pos_` keeps
            // the look back inside this word.
            if (!inWord && isApostrophe(text_[end]) && end > pos_ && end + 1 < text_.size() &&
                ClassAt(text_, end - 1) == CharClass::Letter &&
                ClassAt(text_, end + 1) == CharClass::Letter)
                inWord = true;
            if (!inWord)
                break;
            end += CodePointLength(text_, end);
        }
        return end;
    }

    // The words of the ideographs from pos_ to `end`.
    void segment(size_t end) {
        std::u16string_view run = text_.substr(pos_, end - pos_);
        if (mode_.morphology) {
            mode_.morphology->Analyse(run, [&](Morpheme& word) {
                // Words arrive as lengths only, so each start is the sum of the lengths before it;
                // they must come in text order.
                tokens_.push_back(Token{TokenKind::Word, pos_, word.length, std::move(word.base),
                                        word.grammatical});
                pos_ += word.length;
            });
            // The run is finished even when no word was reported, or run() would come back to the
            // same ideographs for ever.
            pos_ = end;
            return;
        }
        // Characters no word starts at stay together as one unknown word.
        while (pos_ < end) {
            if (size_t length = longestMatch(pos_, end)) {
                take(TokenKind::Word, pos_ + length);
                continue;
            }
            // No word starts at pos_, so its first character is taken untested, then others until
            // a word starts. With only CD in the dictionaries, ABCD gives the unknown word AB,
            // then CD. Cutting the text at `end` keeps a character from reaching past the run.
            size_t unknown = GraphemeEnd(text_.substr(0, end), pos_);
            while (unknown < end && !longestMatch(unknown, end))
                unknown = GraphemeEnd(text_.substr(0, end), unknown);
            take(TokenKind::Word, unknown);
        }
    }

    // The length of the longest dictionary word at `at` before `end`, 0 when
    // none matches. Only lengths some word has are tried, so the work per
    // character is bounded by the dictionaries, not by the text.
    size_t longestMatch(size_t at, size_t end) const {
        // The first hit is returned as the longest, so this relies on SourceLengths() giving the
        // longer lengths first.
        for (size_t length : dictionaries_.SourceLengths()) {
            // The first test keeps the word inside the run; the second refuses a length that would
            // cut a surrogate pair in half.
            if (length > end - at || !IsCodePointBoundary(text_, at + length))
                continue;
            if (dictionaries_.Find(text_.substr(at, length), false).entry)
                return length;
        }
        return 0;
    }

    std::u16string_view text_;
    TokenizerMode mode_;
    const DictionarySet& dictionaries_;
    // Where the next token starts; what lies before it has been dealt with.
    size_t pos_ = 0;
    std::vector<Token> tokens_;
};

} // namespace

bool IsBlank(char16_t c) {
    return ClassOf(c) == CharClass::Blank;
}

bool IsSentencePunctuation(char16_t c) {
    return c == u'.' || c == u'!' || c == u'?' || c == 0x3002 || c == 0xFF01 || c == 0xFF1F ||
           c == 0xFF0E;
}

// True for any name but exactly "Japanese" or "Chinese", an unknown or empty one included.
bool IsSpacedLanguage(std::u16string_view language) {
    return language != u"Japanese" && language != u"Chinese";
}

size_t VerbatimEnd(std::u16string_view text, size_t pos) {
    if (pos >= text.size())
        return pos;
    if (IsAsciiAlnum(text[pos])) {
        if (size_t end = urlEnd(text, pos); end > pos)
            return end;
        if (size_t end = emailEnd(text, pos); end > pos)
            return end;
    }
    return numberEnd(text, pos);
}

// The text need only last for the call, as the tokens hold offsets into it and no views.
std::vector<Token> Tokenize(std::u16string_view text, TokenizerMode mode,
                            const DictionarySet& dictionaries) {
    return Scanner(text, mode, dictionaries).run();
}
