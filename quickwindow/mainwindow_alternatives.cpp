// The alternatives of a translated word: the context menu's submenu and
// putting the chosen one in place of the word's translation.

#include "quickwindow/mainwindow.h"

#include "engine/alternatewordsptr.h"
#include "engine/translationengineinfoptr.h"
#include "framework/appbase.h"
#include "framework/localizedtext.h"
#include "framework/textconversions.h"
#include "framework/textoffsetadjuster.h"
#include "framework/unicodemenu.h"
#include "quickwindow/mainwindoweditview.h"
#include "quickwindow/panetext.h"

#include <algorithm>

namespace {

// An engine-form offset of `text` in the pane's form, where CR LF is one LF.
uint32_t PaneOffsetOf(std::u16string_view text, uint32_t offset) {
    // Each CR LF pair that begins before the offset takes one off. In "a\r\nb" the b at engine
    // offset 3 becomes pane offset 2, and an offset on the LF itself falls back to the place of
    // the CR, 1.
    uint32_t pane = offset;
    for (uint32_t i = 0; i + 1 < text.size() && i < offset; ++i)
        if (text[i] == u'\r' && text[i + 1] == u'\n')
            --pane;
    return pane;
}

// The adjuster is there only because the conversion takes one; what it collects is dropped.
std::u16string PaneForm(std::u16string_view text) {
    TextOffsetAdjuster plain;
    return ConvertCrLfToLf(text, plain);
}

// Ranges are half-open: start 5 with length 3 covers 5, 6 and 7, and a length of zero covers
// nothing. Testing the start first keeps the unsigned subtraction from wrapping.
bool Covers(const WordAlignmentRecord& record, uint32_t offset) {
    return std::any_of(record.srcRanges.begin(), record.srcRanges.end(), [&](WordRange range) {
        return range.Start <= offset && offset - range.Start < range.Length;
    });
}

// Compares positions only. A word whose text changed but kept its ranges still counts as the same,
// so OnChooseAlternative compares the pane's text as well.
bool SameWord(const WordAlignmentRecord& a, const WordAlignmentRecord& b) {
    return a.srcRanges == b.srcRanges && a.trgRanges == b.trgRanges;
}

} // namespace

// Returns null with both lists empty if the record has no word, its sentence is out of range or
// the engine throws. Otherwise an entry's position in texts is also its index into numbers, which
// is how a menu choice finds its number later.
std::shared_ptr<AlternatesList> MainWindow::alternativesOf(const Correspondence& record,
                                                           std::vector<std::u16string>& texts,
                                                           std::vector<ULONG>& numbers) {
    texts.clear();
    numbers.clear();
    if (!record.word || record.sentenceIndex < 0 ||
        size_t(record.sentenceIndex) >= fTranslation.Sentences().size())
        return nullptr;
    try {
        const std::u16string& source =
            fTranslation.Sentences()[size_t(record.sentenceIndex)].source;
        auto list = std::make_shared<AlternatesList>(
            AlternateWordsPtr(GetTranslationEngine().get()).Query(source, record.altWord));
        list->DistinctTranslations(record.altWord, texts, numbers);
        return list;
    } catch (...) {
        // An engine without alternatives offers none.
        texts.clear();
        numbers.clear();
        return nullptr;
    }
}

// Remembers the lookup for OnChooseAlternative: the list, its numbers, the record and a copy of
// the source sentence. The record and the sentence are emptied first, so a failed lookup leaves
// nothing of the previous word behind.
std::vector<std::u16string> MainWindow::GetAlternatives() {
    fLastLookup = Correspondence{};
    fLastLookupSentence.clear();
    std::vector<std::u16string> texts;
    Correspondence record;
    FindCorrespondence(record, focusedPane(), -1);
    fLastAlternates = alternativesOf(record, texts, fLastAlternativeNumbers);
    if (fLastAlternates) {
        // A list is returned only after alternativesOf has checked sentenceIndex, so the index
        // needs no second test here.
        fLastLookup = record;
        fLastLookupSentence = fTranslation.Sentences()[size_t(record.sentenceIndex)].source;
    }
    return texts;
}

void MainWindow::AppendAlternativesMenu(QMenu& menu) {
    const std::vector<std::u16string> texts = GetAlternatives();
    // A single empty text counts as no alternatives and gives the same disabled item as an empty
    // list.
    if (texts.empty() || (texts.size() == 1 && texts.front().empty())) {
        AppendMenuUnicode(&menu, MF_DISABLED, 0,
                          ByUILanguageW("No alternates available", "別訳語がありません",
                                        "Ninguna palabra alterna disponible"));
        return;
    }
    const std::u16string current = fLastLookup.altWord.translation;
    std::u16string target;
    // The submenu is built for the target language. Without an engine or a language name, the menu
    // is left as it was.
    try {
        if (!GetTranslationEngine())
            return;
        target =
            MultiByteToWide(TranslationEngineInfoPtr(GetEngineInfo().get()).GetTargetLanguageA());
    } catch (...) {
        return;
    }
    if (target.empty())
        return;
    // addMenu takes no ownership and the submenu's parent is the window, so without this each new
    // menu would leave another submenu alive until the window goes.
    delete fAlternativesMenu;
    fAlternativesMenu = new UnicodeMenu(target, this);
    bool checked = false;
    for (size_t k = 0; k < texts.size(); ++k) {
        // Only the first match is checked, and it is disabled because choosing it would change
        // nothing.
        const bool isCurrent = !checked && texts[k] == current;
        checked = checked || isCurrent;
        // The command id carries the index: the third text gets ID_ALTERNATIVE_FIRST + 2, and
        // OnChooseAlternative subtracts to get 2 back.
        AppendMenuUnicode(fAlternativesMenu, isCurrent ? MF_CHECKED | MF_DISABLED : MF_STRING,
                          ID_ALTERNATIVE_FIRST + UINT(k), texts[k]);
    }
    menu.addSeparator();
    fAlternativesMenu->setTitle(QString::fromStdU16String(
        ByUILanguageW("Alternate Words", "訳語置換", "Palabras alternas")));
    menu.addMenu(fAlternativesMenu);
}

void MainWindow::OnChooseAlternative(UINT id) {
    // An id below the first one wraps to a huge unsigned value, which the size test below then
    // refuses.
    const size_t choice = id - ID_ALTERNATIVE_FIRST;
    if (!fLastAlternates || choice >= fLastAlternativeNumbers.size() || !fLastLookup.word)
        return;
    // A job may still be changing the sentences: stop it before they are read.
    CancelTranslation();
    const size_t index = size_t(fLastLookup.sentenceIndex);
    MainWindowEditView* pane = GetTranslationPane();
    if (!pane || index >= fTranslation.Sentences().size())
        return;
    TranslatedSentence& sentence = fTranslation.Sentences()[index];
    const int32_t wordIndex = fLastLookup.wordIndex;
    // The text may have changed since the menu was made: act only on the
    // same sentence, word and translation.
    const std::u16string oldPane = PaneForm(sentence.translation);
    // The order matters: wordIndex is checked against the words before it is used as a subscript.
    // The last test compares the pane itself, which catches a translation edited by hand.
    if (sentence.source != fLastLookupSentence || wordIndex < 0 ||
        size_t(wordIndex) >= sentence.words.size() ||
        !SameWord(sentence.words[size_t(wordIndex)], *fLastLookup.word) ||
        PaneGetText(*pane, fLastLookup.sentenceTrgStart, ptrdiff_t(oldPane.size())) != oldPane)
        return;
    const WordAlignmentRecord& record = sentence.words[size_t(wordIndex)];
    if (record.srcRanges.empty())
        return;
    // Copied by value, because assigning sentence.words below overwrites what record refers to,
    // while word.Start is still needed afterwards. The engine likewise works on copies, so an
    // exception from it leaves the sentence unchanged.
    const WordRange word = record.srcRanges.front();
    std::vector<WordAlignmentRecord> records = sentence.words;
    std::u16string translation = sentence.translation;
    fLastAlternates->ReplaceInTranslation(sentence.source, word.Start, word.Start + word.Length,
                                          records, translation,
                                          LONG(fLastAlternativeNumbers[choice]), true);
    sentence.words = records;
    sentence.translation = translation;
    const uint32_t start = fLastLookup.sentenceTrgStart;
    // The length replaced is that of the old text, whatever the new one measures: 10 old
    // characters at 40 give way from 40 to 50.
    PaneReplaceText(*pane, start, start + oldPane.size(), PaneForm(translation));
    // Looks the word up again by its source position, since the records and their target ranges
    // have just been rewritten.
    for (const WordAlignmentRecord& replaced : records) {
        if (!Covers(replaced, word.Start))
            continue;
        if (!replaced.trgRanges.empty()) {
            const WordRange target = replaced.trgRanges.front();
            // Both ends are converted separately, as a line break may lie before or inside the
            // word. In "a\r\nbank" the range 3 to 7 becomes 2 to 6, and a sentence starting at 40
            // selects 42 to 46.
            const uint32_t from = PaneOffsetOf(translation, target.Start);
            const uint32_t to = PaneOffsetOf(translation, target.Start + target.Length);
            pane->SetSelection(start + from, start + to);
        }
        break;
    }
    // The list was made for the old translation. Once it is dropped, another choice does nothing
    // until GetAlternatives has run again.
    fLastAlternates.reset();
    pane->HilightFromSelection(true);
}

bool MainWindow::ShouldShow() {
    return HoverWndOwner::ShouldShow() && fFrameCreated && isVisible() && isActiveWindow();
}

bool MainWindow::GetHoverInfo(const QPoint& point, QRect& rect, QFont& font,
                              std::vector<std::u16string>& lines) {
    MainWindowEditView* pane = GetTranslationPane();
    QWidget* area = pane ? pane->viewport() : nullptr;
    if (!area || !area->isVisible() || !area->rect().contains(area->mapFromGlobal(point)))
        return false;
    const QPoint local = area->mapFromGlobal(point);
    const size_t offset = pane->GetCharAtWindowLocation(local);
    // The character found must itself contain the point, so a pointer over blank space beside the
    // text gets no hover.
    if (!pane->GetCharWindowLocation(offset).contains(local))
        return false;
    Correspondence record;
    if (!FindCorrespondence(record, pane, int64_t(offset)) || !record.word ||
        record.word->trgRanges.empty())
        return false;
    // Kept local, so hovering leaves the lookup remembered for the context menu untouched.
    std::vector<ULONG> numbers;
    if (!alternativesOf(record, lines, numbers) || lines.empty())
        return false;
    const uint32_t length = record.word->trgRanges.front().Length;
    // Starts as a null rectangle, which a union ignores, and grows by each character. A word
    // broken over two lines gets one box around both parts.
    QRect word;
    for (uint32_t i = 0; i < length; ++i)
        word |= pane->GetCharWindowLocation(record.trgWordStart + i);
    rect = QRect(area->mapToGlobal(word.topLeft()), word.size());
    font = pane->font();
    return true;
}

void MainWindow::CheckHoverAfter(DWORD milliseconds) {
    AppBase::PostKickIdleAfter(UINT(milliseconds));
}
