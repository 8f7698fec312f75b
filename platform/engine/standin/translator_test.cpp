#include "platform/engine/standin/translator.h"

#include <gtest/gtest.h>

namespace {

Translator translatorFor(const std::u16string& source, const std::u16string& target,
                         const std::u16string& dictionary, bool markup = false) {
    return Translator(source, target, DictionarySet({u"builtin://" + dictionary}), markup);
}

std::u16string_view at(const std::u16string& text, const TokenRange& range) {
    return std::u16string_view(text).substr(range.start, range.length);
}

} // namespace

TEST(Translator, EnglishToJapaneseWordByWordWithAlignment) {
    Translator translator = translatorFor(u"English", u"Japanese", u"EnglishJapanese.SD");
    std::u16string source = u"I read the book.\r\n";
    TranslatedSentence out = translator.Translate(source);
    EXPECT_EQ(out.text, u"私読む本。\r\n");
    ASSERT_EQ(out.words.size(), 4u);
    EXPECT_EQ(at(source, out.words[1].source[0]), u"read");
    EXPECT_EQ(at(out.text, out.words[1].target[0]), u"読む");
    EXPECT_EQ(out.words[1].dictId, 0u);
    EXPECT_EQ(out.words[1].sourcePos, ULONG(PartOfSpeech::Verb));
    EXPECT_EQ(out.words[1].dictWordLen, 4u);
    // "the" has an empty translation: a source range and no target range.
    EXPECT_EQ(at(source, out.words[2].source[0]), u"the");
    EXPECT_TRUE(out.words[2].target.empty());
}

TEST(Translator, UnknownWordsAreCopiedWithoutDictionary) {
    Translator translator = translatorFor(u"English", u"Japanese", u"EnglishJapanese.SD");
    TranslatedSentence out = translator.Translate(u"Zork");
    EXPECT_EQ(out.text, u"Zork");
    ASSERT_EQ(out.words.size(), 1u);
    EXPECT_EQ(out.words[0].dictId, kNoDictionary);
}

TEST(Translator, JapaneseIsSegmentedByLongestMatch) {
    Translator translator = translatorFor(u"Japanese", u"English", u"JapaneseEnglish.SD");
    std::u16string source = u"私は日本語の本を読む。";
    TranslatedSentence out = translator.Translate(source);
    EXPECT_EQ(out.text, u"I Japanese of book read.");
    // "日本語" is one word, not "日本" and "語".
    EXPECT_EQ(at(source, out.words[2].source[0]), u"日本語");
}

TEST(Translator, ChineseToJapanese) {
    Translator translator = translatorFor(u"Chinese", u"Japanese", u"ChineseJapanese.SD");
    EXPECT_EQ(translator.Translate(u"我喜欢猫，你喜欢狗。").text, u"私好き猫、あなた好き犬。");
}

TEST(Translator, MarkupStaysInPlaceAndOnlyTextIsTranslated) {
    Translator translator = translatorFor(u"English", u"Japanese", u"EnglishJapanese.SD", true);
    std::u16string source = u"<p class=\"book\">good &amp; book</p>";
    TranslatedSentence out = translator.Translate(source);
    EXPECT_EQ(out.text, u"<p class=\"book\">良い&amp;本</p>");
    ASSERT_EQ(out.words.size(), 2u);
    EXPECT_EQ(at(out.text, out.words[1].target[0]), u"本");
}
