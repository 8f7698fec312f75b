// The document's word-level features: the aligned word at the selection and
// what the look-up shows of it, the engine's alternatives for it, putting
// one in its place, and the alternates and bookmarks submenus.

#include "editor/document/translatorassistantdoc.h"

#include "editor/document/altworddialog.h"
#include "editor/document/altwordquery.h"
#include "editor/document/documentcommands.h"
#include "editor/document/partofspeechnames.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "editor/document/wordchoicecommand.h"
#include "editor/document/wordsubmenus.h"
#include "engine/alternatewordsptr.h"
#include "engine/dictionarylist.h"
#include "framework/textconversions.h"
#include "framework/wordrecordsearch.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/ui/commands.h"

#include <QAction>
#include <QMenu>

namespace {

using namespace DocumentCommand;

// The test for from >= 0 lets the callers convert it to size_t; a negative value would turn into a
// huge offset.
bool IsSingleSentence(const ViewSelection& selection) {
    return (selection.kind == ViewSelection::kSource ||
            selection.kind == ViewSelection::kTranslation) &&
           selection.count == 1 && selection.from >= 0;
}

bool OnSource(const ViewSelection& selection) {
    return selection.kind == ViewSelection::kSource;
}

// The record at the selection's start on its side.
WordRecords::const_iterator RecordAtSelection(const WordRecords& records,
                                              const ViewSelection& selection) {
    return FindWordRecordAtOrBefore(records, size_t(selection.from), OnSource(selection));
}

// The sentence of a single-sentence selection and its records, with the
// one at the selection's start; no sentence when either is missing.
struct WordAtSelection {
    // Set only when a record was found, so a non-null sentence is the sign that the record may be
    // dereferenced. Test it before touching the record.
    SentenceInfo* sentence = nullptr;
    WordRecords records;
    // Points into the records member of this same object and is valid only as long as that vector
    // is neither changed nor destroyed.
    WordRecords::const_iterator record;

    WordAtSelection(TranslatorAssistantDoc& document, const ViewSelection& selection) {
        SentenceInfo* found =
            IsSingleSentence(selection) ? document.SentenceFromSelection(selection) : nullptr;
        if (!found)
            return;
        records = found->GetWordRecords();
        record = RecordAtSelection(records, selection);
        if (record != records.end())
            sentence = found;
    }
    // A copy would have its own records but an iterator still pointing into those of the original.
    WordAtSelection(const WordAtSelection&) = delete;
    WordAtSelection& operator=(const WordAtSelection&) = delete;
};

// The text of a side's only range, else nothing.
std::u16string OnlyRangeText(const SentenceInfo& sentence, const std::vector<WordRange>& ranges,
                             bool source) {
    if (ranges.size() != 1)
        return {};
    return sentence.GetSubText(source, ranges.front().Start, ranges.front().Length);
}

} // namespace

void TranslatorAssistantDoc::AddWordCommands() {
    CommandMap& map = Commands();
    map.OnCommand(kAlternateWordDialog, [this] { OnAlternateWord(); });
    map.OnUpdate(kAlternateWordDialog, [this](CmdUI& ui) { ui.Enable(CanAlternateWord()); });
    // The id's distance from kFirstAlternateItem is the alternative's index; OnAlternateChosen
    // subtracts it again.
    map.OnCommandRange(kFirstAlternateItem, kLastAlternateItem,
                       [this](UINT id) { OnAlternateChosen(id); });
    // Enabled without looking at the selection. Whether the choice still fits is checked when it
    // is made, in OnAlternateChosen.
    map.OnUpdateRange(kFirstAlternateItem, kLastAlternateItem, [](CmdUI& ui) { ui.Enable(); });
}

// Sorts the selection by whether a word record exists at its start, and otherwise by whether there
// is any text to show. The output is left untouched when the selection is not within one sentence,
// and may be null when only the kind is wanted.
int32_t TranslatorAssistantDoc::ClassifyWordSelection(std::u16string* selectedText) {
    const ViewSelection selection = GetSelection();
    SentenceInfo* sentence =
        IsSingleSentence(selection) ? SentenceFromSelection(selection) : nullptr;
    if (!sentence)
        return kNotOneSentence;
    const std::u16string text = sentence->GetText(OnSource(selection));
    const size_t from = std::min(size_t(selection.from), text.size());
    // Both ends are forced into the text, and the end is never before the start. In a text of 10
    // units, 12 to 15 becomes 10 to 10, an empty string; a negative end becomes 0 and is then
    // raised to the start. The line above must come first, since std::clamp needs its lower bound
    // within the upper.
    const size_t to = std::clamp(size_t(std::max(selection.to, 0)), from, text.size());
    std::u16string selected = text.substr(from, to - from);
    const WordRecords records = sentence->GetWordRecords();
    int32_t kind = kAlignedWord;
    if (RecordAtSelection(records, selection) == records.end()) {
        // Only without a record is the view's own selected text asked for. An aligned word with
        // just a caret on it comes back as an empty string, which GetWordInfo then replaces by the
        // record's word.
        if (selected.empty())
            selected = GetSelectedText(selection.kind, true);
        kind = selected.empty() ? kNoWord : kPlainText;
    }
    if (selectedText)
        *selectedText = std::move(selected);
    return kind;
}

void TranslatorAssistantDoc::FillRecordNames(const WordAlignmentRecord& record,
                                             const WordInfo& out) {
    if (out.partOfSpeechName)
        *out.partOfSpeechName =
            GetEnginePartOfSpeechName(GetEngine().get(), LONG(record.GetSrcPartOfSpeech()));
    // An ID the document does not know clears the caller's string, so that no earlier dictionary
    // name stays in it.
    if (out.dictionaryName) {
        std::string name;
        *out.dictionaryName = fDictionaryNames.FindByID(int32_t(record.GetDictID()), &name)
                                  ? MultiByteToWide(name)
                                  : std::u16string();
    }
}

// What is written depends on the kind returned: an aligned word fills each output that is given,
// plain text fills the word alone, and the other kinds write nothing. Callers must check the kind
// before they use the outputs.
int32_t TranslatorAssistantDoc::GetWordInfo(const WordInfo& out) {
    std::u16string selected;
    const int32_t kind = ClassifyWordSelection(&selected);
    if (kind == kPlainText && out.word) {
        *out.word = selected;
    }
    if (kind != kAlignedWord)
        return kind;
    const ViewSelection selection = GetSelection();
    SentenceInfo* sentence = SentenceFromSelection(selection);
    if (!sentence)
        return kind;
    const WordRecords records = sentence->GetWordRecords();
    const auto record = RecordAtSelection(records, selection);
    if (record == records.end())
        return kind;
    std::u16string word = selected;
    std::u16string translation;
    // The record's word stands in for a bare caret or a selection as long as the word. With a
    // source word of 5 units, a caret gives the whole word and its translation, while 3 selected
    // units give just those 3 and an empty translation. A word split over several source ranges is
    // treated like the partial selection.
    if (record->srcRanges.size() == 1 &&
        (selected.empty() || selected.size() == record->srcRanges.front().Length)) {
        word = OnlyRangeText(*sentence, record->srcRanges, true);
        translation = OnlyRangeText(*sentence, record->trgRanges, false);
    }
    if (out.word)
        *out.word = word;
    if (out.translation)
        *out.translation = translation;
    FillRecordNames(*record, out);
    return kind;
}

// A source selection is handed to GetWordInfo; a translation selection is looked up by its
// translation offset, and the source word is reported from the record found. A translation
// selection that is not within one sentence gives kNoWord here, not kNotOneSentence.
int32_t TranslatorAssistantDoc::LookUpSelectedWord(const WordInfo& out) {
    const ViewSelection selection = GetSelection();
    if (selection.kind == ViewSelection::kSource)
        return GetWordInfo(out);
    if (selection.kind != ViewSelection::kTranslation || selection.count != 1 || selection.from < 0)
        return kNoWord;
    // With nothing to fill in, the records are not searched; any selection within one translation
    // sentence gets this answer.
    if (!out.word && !out.translation && !out.dictionaryName && !out.partOfSpeechName)
        return kAlignedWord;
    SentenceInfo* sentence = SentenceFromSelection(selection);
    if (!sentence)
        return kNoWord;
    const WordRecords records = sentence->GetWordRecords();
    auto record = FindWordRecordAtOffset(records, size_t(selection.from), false);
    // The looser search is for a caret only. With text selected, a miss at its start must not
    // bring up an earlier word that the user did not select.
    if (record == records.end() && selection.from == selection.to)
        record = FindWordRecordAtOrBefore(records, size_t(selection.from), false);
    // Without a record only the word can be told. The other outputs are passed as null, so the
    // caller's strings keep what they held.
    if (record == records.end())
        return GetWordInfo({out.word, nullptr, nullptr, nullptr});
    if (out.word)
        *out.word = OnlyRangeText(*sentence, record->srcRanges, true);
    if (out.translation)
        *out.translation = OnlyRangeText(*sentence, record->trgRanges, false);
    FillRecordNames(*record, out);
    return kAlignedWord;
}

// Fills two parallel lists: the entries to show and, for each, its position in the engine's own
// list. Both are emptied first and stay empty when there is no aligned word, no source word to ask
// about, or a failing engine.
void TranslatorAssistantDoc::GetAlternatesForSelection(std::vector<AltWordEntry>& entries,
                                                       std::vector<int32_t>& indices) {
    entries.clear();
    indices.clear();
    const WordAtSelection at(*this, GetSelection());
    if (!at.sentence)
        return;
    SentenceInfo* sentence = at.sentence;
    const AltWordEntry query = BuildAltWordQuery(*at.record, *sentence);
    if (query.sourceWord.empty())
        return;
    // Collected apart and moved out only at the end, so that an exception halfway leaves the
    // caller with empty lists and not with half of them.
    std::vector<AltWordEntry> taken;
    std::vector<int32_t> takenIndices;
    try {
        AlternatesList list =
            AlternateWordsPtr(GetEngine().get()).Query(sentence->GetSrcText(), query);
        const std::vector<AltWordEntry> all = list.GetAll();
        for (size_t i = 0; i < all.size(); ++i) {
            AltWordEntry chosen = list.Choose(query, LONG(i), false);
            // Empty translations and repeats are passed over, the first of equal ones being kept.
            // Choices reading A, A, nothing, B give the entries A and B with the indices 0 and 3.
            if (chosen.translation.empty() ||
                std::any_of(taken.begin(), taken.end(), [&](const AltWordEntry& entry) {
                    return entry.translation == chosen.translation;
                }))
                continue;
            chosen.flag = all[i].flag;
            taken.push_back(std::move(chosen));
            // The position before skipping is kept, because the replacement picks from the
            // engine's full list by index.
            takenIndices.push_back(int32_t(i));
        }
    } catch (...) {
        // The submenu then offers nothing.
        return;
    }
    entries = std::move(taken);
    indices = std::move(takenIndices);
}

// Goes from the document's ID to the dictionary's name, and from there to the name's position in
// the engine's list: the third name gives 2. A name missing on either side gives kNoDictionaryID.
int32_t TranslatorAssistantDoc::EngineDictionaryID(int32_t documentID) {
    std::string name;
    if (!fDictionaryNames.FindByID(documentID, &name))
        return int32_t(kNoDictionaryID);
    std::vector<std::string> names;
    try {
        names = DictionaryListFromEngine(GetEnginePreferences().get());
    } catch (...) {
        // Without the engine's list no dictionary is known to it.
    }
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? int32_t(kNoDictionaryID) : int32_t(found - names.begin());
}

void TranslatorAssistantDoc::TakeReplacedTranslation(int32_t index, std::u16string_view translation,
                                                     WordRecords records, uint32_t sourceStart,
                                                     bool newUndoStep) {
    // The engine named the new word's dictionary by its own numbering.
    for (WordAlignmentRecord& record : records) {
        // The range includes its start but not its end: Start 4 and Length 3 cover 4, 5 and 6. The
        // first comparison must stay first, as it keeps the subtraction from going below zero.
        if (std::any_of(record.srcRanges.begin(), record.srcRanges.end(), [&](WordRange range) {
                return range.Start <= sourceStart && sourceStart - range.Start < range.Length;
            })) {
            // Only the first record covering the word is mapped; the others keep the dictionary
            // numbers they came with.
            record = MapDictionarySource(record);
            break;
        }
    }
    SentenceInfo& sentence = fDatabase.GetSentence(index);
    // When the text stays the same, only the records are stored and no undo command is made.
    if (sentence.GetTrgText() == translation) {
        sentence.SetWordRecords(records);
    } else {
        // Undone from the translation pane as any edit of it.
        MultiLevelUndoCommandHandler& undo = fDatabase.GetUndoHandler(false);
        if (newUndoStep)
            undo.BreakInGroupedCommands();
        DoAndPost(&undo,
                  WordChoiceCommand::Make(fDatabase, index, translation, std::move(records)));
    }
    // Needed on both paths, since new records alone can change what is known of the word.
    fPropertiesRefresh = true;
}

// The engine is queried anew, and the index picks from that fresh list. The dictionary ID is
// turned into the engine's numbering before the query and back into the document's when the result
// is taken up.
void TranslatorAssistantDoc::ReplaceWithAlternate(int32_t index, const ViewSelection& selection) {
    const WordAtSelection at(*this, selection);
    if (!at.sentence)
        return;
    SentenceInfo* sentence = at.sentence;
    // A copy to be changed: the engine call below updates these records together with the
    // translation.
    WordRecords records = at.records;
    AltWordEntry query = BuildAltWordQuery(*at.record, *sentence);
    if (query.sourceWord.empty())
        return;
    const WordRange word = at.record->srcRanges.front();
    query.dictID = EngineDictionaryID(query.dictID);
    const std::u16string source = sentence->GetSrcText();
    std::u16string translation = sentence->GetTrgText();
    AlternatesList list = AlternateWordsPtr(GetEngine().get()).Query(source, query);
    list.ReplaceInTranslation(source, word.Start, word.Start + word.Length, records, translation,
                              index, true);
    TakeReplacedTranslation(selection.sentence, translation, records, word.Start);
    // The new word is selected in the translation pane, which takes the
    // keyboard: Ctrl+Z there takes the choice back.
    const WordRecords now = sentence->GetWordRecords();
    const auto replaced = FindWordRecordAtOffset(now, word.Start, true);
    TranslatorAssistantViewInterface* view = FindViewInActiveFrame();
    if (view && replaced != now.end() && !replaced->trgRanges.empty()) {
        const WordRange target = replaced->trgRanges.front();
        view->SelectTrgRange(selection.sentence, int32_t(target.Start),
                             int32_t(target.Start + target.Length), true);
        view->ActivateTrgPane();
    }
    fMenuSelection = ViewSelection{};
}

void TranslatorAssistantDoc::UpdateWordSubmenu(QMenu* popup) {
    if (!popup)
        return;
    for (QAction* item : popup->actions()) {
        if (item->menu())
            item->setEnabled(true);
    }
    if (popup->actions().isEmpty())
        return;
    // The submenus are told apart by their first item's command, so the popup must hold at least
    // one item before it is opened.
    const UINT first = GetCommandId(popup->actions().front());
    if (first == kFirstAlternateItem) {
        std::vector<AltWordEntry> entries;
        std::vector<int32_t> indices;
        GetAlternatesForSelection(entries, indices);
        // Remembered only when the submenu offers something. OnAlternateChosen compares the
        // selection at the time of the choice with this one.
        fMenuSelection =
            FillAlternatesSubmenu(popup, entries, indices) ? GetSelection() : ViewSelection{};
    } else if (first == kFirstBookmarkItem) {
        const ViewSelection selection = GetSelection();
        // The end is exclusive: a range of 2 to 5 marks the bookmarks on sentences 2, 3 and 4 as
        // selected.
        const auto [selectedFirst, selectedEnd] =
            SelectedSentenceRange(selection, fDatabase.GetSentenceCount());
        std::vector<BookmarkItem> bookmarks;
        for (int32_t index = 0; index < fDatabase.GetSentenceCount(); ++index) {
            const SentenceInfo& sentence = fDatabase.GetSentence(index);
            if (sentence.IsBookmarked())
                bookmarks.push_back({index, sentence.GetSrcTextWithoutLeadingSpace(),
                                     index >= selectedFirst && index < selectedEnd});
        }
        FillBookmarksSubmenu(popup, bookmarks, fDatabase.GetSentenceCount());
    }
}

// Asks only for a word record at the selection, not for alternatives, so that a command update
// does not query the engine.
bool TranslatorAssistantDoc::CanAlternateWord() {
    return WordAtSelection(*this, GetSelection()).sentence != nullptr;
}

// The indices in the menu belong to the word it was filled for. If kind, sentence or either end of
// the selection has changed since, the choice is dropped, as the index would pick an alternative
// of another word.
void TranslatorAssistantDoc::OnAlternateChosen(UINT id) {
    const ViewSelection selection = GetSelection();
    const ViewSelection& remembered = fMenuSelection;
    if (!IsSingleSentence(selection) || remembered.count != 1 ||
        selection.kind != remembered.kind || selection.sentence != remembered.sentence ||
        selection.from != remembered.from || selection.to != remembered.to)
        return;
    // Passed as a copy, because ReplaceWithAlternate takes a reference and resets fMenuSelection
    // itself.
    ReplaceWithAlternate(int32_t(id - kFirstAlternateItem), ViewSelection(remembered));
}

void TranslatorAssistantDoc::OnAlternateWord() {
    const ViewSelection selection = GetSelection();
    // Taken before the view's selection is moved below. The query is built from this record, so it
    // stays about the word the user started from.
    const WordAtSelection at(*this, selection);
    if (!at.sentence)
        return;
    AltWordDialog dialog(*this, selection);
    if (TranslatorAssistantViewInterface* view = dialog.GetView()) {
        // A word in several source pieces has no single span to select, so a default range is used
        // in its place.
        const bool one = at.record->srcRanges.size() == 1;
        const WordRange word = one ? at.record->srcRanges.front() : WordRange{};
        view->SelectSrcRange(selection.sentence, int32_t(word.Start),
                             int32_t(word.Start + word.Length), true);
    }
    const AltWordEntry query = BuildAltWordQuery(*at.record, *at.sentence);
    dialog.SetQuery(query,
                    AlternateWordsPtr(GetEngine().get()).Query(at.sentence->GetSrcText(), query));
    dialog.DoModal();
}
