// The underlines of the quick translation window: the sentence and the word
// at a pane's selection and their counterparts in the other pane. The
// stand-in engine translates the two sentences below word by word:
//   "The cat sat.\n"  -> "猫ＳＡＴ。\n"   cat/猫, sat/ＳＡＴ ("The" has no counterpart)
//   "The dog runs."   -> "犬点数。"       dog/犬, runs/点数

#include "framework/apptesting.h"
#include "quickwindow/quickwindowtesting.h"
#include "quickwindow/snhilightstylemarker.h"

#include <QApplication>
#include <QPalette>

#include <utility>

namespace {

using Range = std::pair<size_t, size_t>;

// Start and end offsets in the pane's text, the end exclusive. The pair starts as 0, 0, which the
// tests read as no underline.
Range sentenceOf(const MainWindowEditView& pane) {
    Range range;
    pane.GetSentenceHighlight(&range.first, &range.second);
    return range;
}

Range wordOf(const MainWindowEditView& pane) {
    Range range;
    pane.GetWordHighlight(&range.first, &range.second);
    return range;
}

// The selection is made in one pane, but the expected ranges cover both, whichever pane that is.
struct HighlightCase {
    const char* name;
    bool inSource;
    size_t start;
    size_t end;
    Range sourceSentence;
    Range sourceWord;
    Range translationSentence;
    Range translationWord;
};

// Every case starts from the same translated text. The table's offsets are counted in these exact
// strings: the source sentences are 0 to 13 and 13 to 26, the translated ones 0 to 6 and 6 to 10,
// each first one including its line break.
class HighlightTest : public QuickWindowTest, public testing::WithParamInterface<HighlightCase> {
protected:
    void SetUp() override {
        QuickWindowTest::SetUp();
        window->SetSourceText(u"The cat sat.\nThe dog runs.");
        // The underlines need the finished translation, so the cases must not start before it has
        // settled.
        ASSERT_TRUE(settle());
        ASSERT_EQ(window->GetTranslatedText(), u"猫ＳＡＴ。\n犬点数。");
    }
};

TEST_P(HighlightTest, BothPanesUnderlineTheSelectionsSentenceAndWord) {
    const HighlightCase& c = GetParam();
    MainWindowEditView& pane = c.inSource ? source() : translation();
    pane.SetSelection(c.start, c.end);
    EXPECT_EQ(sentenceOf(source()), c.sourceSentence);
    EXPECT_EQ(wordOf(source()), c.sourceWord);
    EXPECT_EQ(sentenceOf(translation()), c.translationSentence);
    EXPECT_EQ(wordOf(translation()), c.translationWord);
}

// A selection keeps a word underline only while it stays within one word: 5 to 7 still gives
// "cat", 4 to 11 also touches "sat" and gives none. Across sentences the underline joins them, 0
// to 26. An offset shared by two neighbours belongs to the later one: 7 in the translation ends
// one word and starts the next, which gives 7 to 9 and "runs" at 21 to 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighlightTest,
    testing::Values(
        HighlightCase{"caret_on_a_word", true, 5, 5, {0, 13}, {4, 7}, {0, 6}, {0, 1}},
        HighlightCase{
            "caret_on_the_second_line", true, 18, 18, {13, 26}, {17, 20}, {6, 10}, {6, 7}},
        HighlightCase{"word_without_counterpart", true, 1, 1, {0, 13}, {0, 0}, {0, 6}, {0, 0}},
        HighlightCase{"selection_inside_one_word", true, 5, 7, {0, 13}, {4, 7}, {0, 6}, {0, 1}},
        HighlightCase{"selection_over_two_words", true, 4, 11, {0, 13}, {0, 0}, {0, 6}, {0, 0}},
        HighlightCase{
            "selection_over_two_sentences", true, 5, 20, {0, 26}, {0, 0}, {0, 10}, {0, 0}},
        HighlightCase{"caret_in_the_translation", false, 7, 7, {13, 26}, {21, 25}, {6, 10}, {7, 9}},
        HighlightCase{
            "boundary_of_two_sentences", true, 13, 13, {13, 26}, {0, 0}, {6, 10}, {0, 0}}),
    [](const testing::TestParamInfo<HighlightCase>& info) { return std::string(info.param.name); });

// There is deliberately no settle() between setting the text and selecting, so no translated
// sentence has arrived yet.
TEST_F(QuickWindowTest, NothingIsUnderlinedBeforeTheFirstSentenceComes) {
    window->SetSourceText(u"The cat sat.");
    source().SetSelection(5, 5);
    EXPECT_EQ(sentenceOf(source()), Range(0, 0));
    EXPECT_EQ(wordOf(translation()), Range(0, 0));
}

TEST_F(QuickWindowTest, AWindowForAnAutomationClientUnderlinesNothing) {
    makeWindow(false);
    // Declared outside the block so that this reference to the engine outlasts the owner window,
    // which is destroyed at the closing brace.
    ComPtr<IDispatch> engine;
    {
        MainWindow owner(nullptr, true);
        engine = owner.GetTranslationEngine();
        // Has to run while the owner still exists, as the engine, preferences and engine info all
        // come from it.
        window->ReplaceSuiteObjects(engine.get(), owner.GetEnginePreferences().get(),
                                    owner.GetEngineInfo().get());
    }
    window->SetSourceText(u"The cat sat.");
    ASSERT_TRUE(settle());
    // Shows that a translation did arrive, so the empty ranges below come from the kind of window
    // and not from missing text.
    ASSERT_FALSE(window->GetTranslatedText().empty());
    source().SetSelection(5, 5);
    EXPECT_EQ(sentenceOf(source()), Range(0, 0));
    EXPECT_EQ(wordOf(source()), Range(0, 0));
}

// The word marker has the higher priority, 2 against 1. The sentence colour is blue only for
// exactly black text: 20, 20, 20 already gives black.
TEST(HighlightStyleTest, WordRedSentenceBlueOnBlackTextElseBlack) {
    const IncrementalTextFont word = WordHighlightFontSpec();
    EXPECT_EQ(word.underline, true);
    EXPECT_EQ(word.textColor, QColor(255, 0, 0));
    EXPECT_EQ(WordHilightStyleMarker().GetPriority(), 2);
    EXPECT_EQ(SentenceHilightStyleMarker().GetPriority(), 1);
    // The palette belongs to the whole application, so it is put back at the end to keep the
    // change out of other tests.
    const QPalette saved = QApplication::palette();
    for (const auto& [text, sentence] : {std::pair{QColor(0, 0, 0), QColor(0, 0, 255)},
                                         std::pair{QColor(20, 20, 20), QColor(0, 0, 0)}}) {
        QPalette palette = saved;
        palette.setColor(QPalette::Text, text);
        // Set before the font spec is asked for, which takes its colour from the current palette
        // on each call.
        QApplication::setPalette(palette);
        EXPECT_EQ(SentenceHighlightFontSpec().textColor, sentence);
        EXPECT_EQ(SentenceHighlightFontSpec().underline, true);
    }
    QApplication::setPalette(saved);
}

} // namespace
