#include "platform/engine/standin/translator.h"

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
    return c == u'(' || c == u'[' || c == u'"' || c == u'\'';
}

bool endsWithGap(const std::u16string& text) {
    if (text.empty())
        return true;
    char16_t last = text.back();
    return last == u' ' || last == u'\n' || last == u'\r' || last == u'>' || isOpening(last);
}

} // namespace

Translator::Translator(std::u16string sourceLanguage, std::u16string targetLanguage,
                       DictionarySet dictionaries, bool markup)
    : sourceLanguage_(std::move(sourceLanguage)), targetLanguage_(std::move(targetLanguage)),
      dictionaries_(std::move(dictionaries)), mode_{IsSpacedLanguage(sourceLanguage_), markup},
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

void Translator::appendSeparator(const Token& token, std::u16string_view sentence,
                                 TranslatedSentence& out) const {
    std::u16string_view text = sentence.substr(token.start, token.length);
    switch (token.kind) {
    case TokenKind::Space:
        // Blanks are kept between words of spaced languages only.
        if (spacedTarget_ && mode_.spacedSource)
            out.text += text;
        return;
    case TokenKind::Punctuation:
        out.text += targetPunctuation(text[0]);
        return;
    default:
        out.text += text;
        return;
    }
}

void Translator::appendWord(const Token& token, std::u16string_view sentence,
                            TranslatedSentence& out) const {
    std::u16string_view word = sentence.substr(token.start, token.length);
    DictionaryHit hit = dictionaries_.Find(word);
    std::u16string_view translation =
        hit.entry ? std::u16string_view(hit.entry->translation) : word;
    // Words of a spaced target need a blank where the source had none.
    if (spacedTarget_ && !mode_.spacedSource && !translation.empty() && !endsWithGap(out.text))
        out.text += u' ';
    AlignedWord aligned;
    aligned.source.push_back({ULONG(token.start), ULONG(token.length)});
    if (!translation.empty())
        aligned.target.push_back({ULONG(out.text.size()), ULONG(translation.size())});
    out.text += translation;
    if (hit.entry) {
        aligned.dictId = hit.dictId;
        aligned.dictWordLen = ULONG(hit.entry->source.size());
        aligned.sourcePos = ULONG(hit.entry->pos);
        aligned.targetPos = ULONG(hit.entry->pos);
    }
    out.words.push_back(std::move(aligned));
}

TranslatedSentence Translator::Translate(std::u16string_view sentence) const {
    TranslatedSentence out;
    out.text.reserve(sentence.size() * 2);
    for (const Token& token : Tokenize(sentence, mode_, dictionaries_)) {
        if (token.kind == TokenKind::Word)
            appendWord(token, sentence, out);
        else
            appendSeparator(token, sentence, out);
    }
    return out;
}
