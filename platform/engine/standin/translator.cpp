#include "platform/engine/standin/translator.h"

#include "platform/engine/standin/characters.h"
#include "platform/engine/standin/englishforms.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Half-width punctuation and its full-width forms in Japanese and Chinese.
struct PunctuationForms {
    char16_t half;
    char16_t japanese;
    char16_t chinese;
};

constexpr std::array<PunctuationForms, 8> punctuationForms = {{
    {u'.', 0x3002, 0x3002},
    {u',', 0x3001, 0xFF0C},
    {u'?', 0xFF1F, 0xFF1F},
    {u'!', 0xFF01, 0xFF01},
    {u':', 0xFF1A, 0xFF1A},
    {u';', 0xFF1B, 0xFF1B},
    {u'(', 0xFF08, 0xFF08},
    {u')', 0xFF09, 0xFF09},
}};

bool isOpening(char16_t c) {
    return c == u'(' || c == u'[' || c == u'"' || c == u'\'' || c == 0x300C || c == 0x300E ||
           c == 0x3010 || c == 0xFF08;
}

bool endsWithGap(const std::u16string& text) {
    if (text.empty())
        return true;
    char16_t last = text.back();
    return last == u' ' || last == u'\n' || last == u'\r' || last == u'>' || isOpening(last);
}

// The code point that ends `text`.
char32_t lastCodePoint(std::u16string_view text) {
    size_t pos = text.size() - 1;
    if (pos > 0 && !IsCodePointBoundary(text, pos))
        --pos;
    return CodePointAt(text, pos);
}

// Characters of scripts that part their words with blanks, and the ASCII
// signs written among them.
bool isSpacedScript(char32_t c) {
    switch (ClassOf(c)) {
    case CharClass::Letter:
    case CharClass::Digit:
    case CharClass::Symbol:
        return true;
    case CharClass::Punctuation:
        return c < 0x80;
    default:
        return false;
    }
}

bool isAsciiWord(std::u16string_view word) {
    return std::all_of(word.begin(), word.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'\'';
    });
}

} // namespace

// The translation as it grows: where blanks go between the pieces.
class Translator::Output {
public:
    Output(bool spacedSource, bool spacedTarget)
        : spacedSource_(spacedSource), spacedTarget_(spacedTarget) {}

    // Blanks of the source; kept at once between words of two spaced
    // languages, otherwise only where they part two pieces of spaced scripts.
    void blank(std::u16string_view blanks) {
        if (spacedSource_ && spacedTarget_)
            sentence.text += blanks;
        else
            pending_ = blanks;
    }
    // A line end or markup, as it stands.
    void keep(std::u16string_view text, bool lineEnd) {
        if (lineEnd)
            pending_ = {};
        // Spaced words from unspaced text: a blank goes before a start tag
        // ("I <b>Japanese</b> of"), the tag keeps to the word it marks.
        bool startTag = !lineEnd && text.starts_with(u"<") && !text.starts_with(u"</");
        if (startTag && spacedTarget_ && !spacedSource_ && !gap() && sentence.text.back() != u'>')
            sentence.text += u' ';
        afterEndTag_ = text.starts_with(u"</");
        sentence.text += text;
    }
    // A piece of text; `word`: a word or a piece copied whole, which a
    // spaced target parts from the word before it when the source did not.
    // Returns where the piece starts.
    size_t text(std::u16string_view piece, bool word) {
        if (piece.empty())
            return sentence.text.size();
        if (word && spacedTarget_ && !spacedSource_ && !gap())
            sentence.text += u' ';
        else if (!pending_.empty() && lastText_ && isSpacedScript(lastText_) &&
                 isSpacedScript(CodePointAt(piece, 0)))
            sentence.text += pending_;
        pending_ = {};
        size_t start = sentence.text.size();
        sentence.text += piece;
        lastText_ = lastCodePoint(piece);
        return start;
    }
    // Ends the sentence; `textFollows`: another sentence comes after it.
    void finish(bool textFollows) {
        if (textFollows && spacedTarget_ && !spacedSource_ && !gap())
            sentence.text += u' ';
    }

    SentenceTranslation sentence;

private:
    // A word may follow without a blank: at the start, after a blank, a line
    // end, an opening bracket or a start tag ("<b>word"), not after an end
    // tag ("</b> word").
    bool gap() const {
        return endsWithGap(sentence.text) && !(afterEndTag_ && sentence.text.back() == u'>');
    }

    bool spacedSource_;
    bool spacedTarget_;
    bool afterEndTag_ = false;
    std::u16string_view pending_;
    char32_t lastText_ = 0;
};

Translator::Translator(std::u16string sourceLanguage, std::u16string targetLanguage,
                       DictionarySet dictionaries, bool markup,
                       const JapaneseMorphology* morphology)
    : sourceLanguage_(std::move(sourceLanguage)), targetLanguage_(std::move(targetLanguage)),
      dictionaries_(std::move(dictionaries)), mode_{IsSpacedLanguage(sourceLanguage_), markup,
                                                    sourceLanguage_ == u"Japanese" ? morphology
                                                                                   : nullptr},
      spacedTarget_(IsSpacedLanguage(targetLanguage_)) {}

char16_t Translator::targetPunctuation(char16_t c) const {
    for (const auto& forms : punctuationForms) {
        if (c != forms.half && c != forms.japanese && c != forms.chinese)
            continue;
        if (spacedTarget_)
            return forms.half;
        return targetLanguage_ == u"Chinese" ? forms.chinese : forms.japanese;
    }
    return c;
}

// The word as it stands, its dictionary form, then (in English) the forms
// it may be inflected from. Particles and the like take no EDICT gloss.
DictionaryHit Translator::lookUp(const Token& token, std::u16string_view word) const {
    std::vector<std::u16string> forms;
    if (!token.base.empty())
        forms.push_back(token.base);
    forms.emplace_back(word);
    if (mode_.spacedSource && isAsciiWord(word))
        for (auto& form : EnglishBaseForms(word))
            forms.push_back(std::move(form));
    for (const auto& form : forms)
        if (DictionaryHit hit = dictionaries_.Find(form, !token.grammatical); hit.entry)
            return hit;
    return {};
}

void Translator::appendWord(const Token& token, std::u16string_view sentence, Output& out) const {
    std::u16string_view word = sentence.substr(token.start, token.length);
    DictionaryHit hit;
    if (token.kind == TokenKind::Word)
        hit = lookUp(token, word);
    std::u16string_view translation = hit.entry ? std::u16string_view(hit.entry->translation)
                                      : token.grammatical ? std::u16string_view()
                                                          : word;
    AlignedWord aligned;
    aligned.source.push_back({ULONG(token.start), ULONG(token.length)});
    size_t start = out.text(translation, true);
    if (!translation.empty())
        aligned.target.push_back({ULONG(start), ULONG(translation.size())});
    if (hit.entry) {
        aligned.dictId = hit.dictId;
        aligned.dictWordLen = ULONG(hit.entry->source.size());
        aligned.sourcePos = ULONG(hit.entry->pos);
        aligned.targetPos = ULONG(hit.entry->pos);
    }
    out.sentence.words.push_back(std::move(aligned));
}

SentenceTranslation Translator::Translate(std::u16string_view sentence, bool textFollows) const {
    Output out(mode_.spacedSource, spacedTarget_);
    out.sentence.text.reserve(sentence.size() * 2);
    for (const Token& token : Tokenize(sentence, mode_, dictionaries_)) {
        std::u16string_view text = sentence.substr(token.start, token.length);
        switch (token.kind) {
        case TokenKind::Word:
        case TokenKind::Verbatim:
            appendWord(token, sentence, out);
            break;
        case TokenKind::Space:
            out.blank(text);
            break;
        case TokenKind::LineEnd:
        case TokenKind::Markup:
            out.keep(text, token.kind == TokenKind::LineEnd);
            break;
        case TokenKind::Punctuation:
            if (text.size() == 1) {
                char16_t mark = targetPunctuation(text[0]);
                out.text(std::u16string_view(&mark, 1), false);
            } else {
                out.text(text, false);
            }
            break;
        }
    }
    out.finish(textFollows);
    return std::move(out.sentence);
}
