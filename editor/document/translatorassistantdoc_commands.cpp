// The document's commands: translating the selection or everything, stopping,
// the back-translation and look-up hand-overs, revert, export, bookmarks and
// sentence ends, each with the rule that enables its menu item.

#include "editor/document/translatorassistantdoc.h"

#include "editor/document/appletstart.h"
#include "editor/document/backtranslink.h"
#include "editor/document/documentcommands.h"
#include "editor/document/editorexceptions.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "framework/alerts.h"
#include "framework/appbase.h"
#include "framework/errorloggingwindow.h"
#include "framework/fontprefs.h"
#include "framework/localizedtext.h"
#include "framework/posteditedialog.h"
#include "framework/textconversions.h"
#include "platform/com/classobjects.h"
#include "platform/ui/uiapplication.h"

#include <QFileDialog>

#include <cstring>
#include <functional>

namespace {

using namespace DocumentCommand;

// Each menu command is bound to a handler and, usually, to a rule that decides whether its item is
// enabled. Both work from the current selection and the sentence database, and handlers check
// again what they depend on. Translation commands mark sentences and queue a range, while
// fTranslateAllPending and fEngineErrorState carry the state between requests. Commands that
// change sentence ends first merge a multi-sentence selection, then read the selection again.
// Locked or hand-edited sentences are changed only after the user has been asked.
constexpr int kAskCheckBox = 1001;
constexpr DWORD kLookUpContext = 0x17;

// Callers take true as permission to go ahead. Each question passes its own preference name, so
// its setting is separate from the others.
bool Ask(int dialogId, const char* preference) {
    return PostEditedDialog::AskIfEnabled(dialogId, kAskCheckBox, preference, true, {}, {});
}

bool AskToOverwritePostEdited() {
    return Ask(107, "AskBeforeAllowTranslateToOverwritePrecious");
}

bool AskToUnlock() {
    return Ask(121, "AskBeforeAllowUnlockSentenceToSetEnd");
}

bool AskToRemoveManualEnd() {
    return Ask(122, "AskBeforeRemoveSentenceEndToRescan");
}

bool EndsInAsciiCaseless(const std::string& text, std::string_view ending) {
    // Checked first because the iterator below steps back from the end by the ending's size; a
    // shorter text would put it before the beginning.
    if (text.size() < ending.size())
        return false;
    return std::equal(ending.begin(), ending.end(), text.end() - std::ptrdiff_t(ending.size()),
                      [](char a, char b) {
                          // Folds only A to Z, independent of locale, so "REPORT.HTM" matches
                          // ".htm" while bytes of non-ASCII characters compare unchanged.
                          auto lower = [](char c) {
                              return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
                          };
                          return lower(a) == lower(b);
                      });
}

int32_t SourceLength(const SentenceInfo& sentence) {
    return int32_t(sentence.GetSrcEnd() - sentence.GetSrcStart());
}

std::string FaceOf(const std::string& language) {
    if (language.empty())
        return {};
    const LOGFONTA font = GetFontPref(language, true);
    // The length is capped at LF_FACESIZE, so reading stays inside the array even when the name
    // fills it without a terminator.
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
}

void ClearErrorLog() {
    GetErrorLoggingWindow()->Clear();
}

// Side 0 and either several sentences, or one for which `single` holds.
bool SourceSelectionAllows(
    TranslatorAssistantDoc& document,
    const std::function<bool(const ViewSelection&, const SentenceInfo&)>& single) {
    const ViewSelection selection = document.GetSelection();
    if (selection.kind != ViewSelection::kSource)
        return false;
    // Several sentences are accepted without consulting the caller's test, because the commands
    // behind these rules begin by joining them into one.
    if (selection.count >= 2)
        return true;
    const SentenceInfo* sentence = document.SentenceFromSelection(selection);
    return sentence && single(selection, *sentence);
}

// The sentence ends after `length` source characters, joining or splitting
// as needed; the user set that end, and it is translated again.
void SetManualEnd(SentenceDatabase& database, int32_t index, uint32_t length) {
    // The lengths are set before the sentence is fetched, since this call can rearrange the
    // sentences and the flags must land on the resulting one.
    database.SetSentenceLengths(index, {length});
    SentenceInfo& sentence = database.GetSentence(index);
    sentence.SetManualEnd(true);
    sentence.SetNeedsTranslation(true);
}

// The view in the active frame shows the first bookmarked sentence met
// going from the selection by `step` (1 or -1), round the document's end.
void ShowBookmarkStepping(TranslatorAssistantDoc& document, int32_t step) {
    TranslatorAssistantViewInterface* view = document.FindViewInActiveFrame();
    const ViewSelection selection = document.GetSelection();
    if (!view || selection.kind == ViewSelection::kNone)
        return;
    const SentenceDatabase& database = document.GetSentenceDatabase();
    const int32_t count = database.GetSentenceCount();
    // The selection's sentence may lie outside the database, so it is brought into 0 to count - 1
    // before the search starts from it.
    const int32_t from = std::clamp(selection.sentence, 0, count - 1);
    // Distance runs from 1 to count - 1, so every other sentence is visited once and the starting
    // one is never chosen.
    for (int32_t distance = 1; distance < count; ++distance) {
        // The remainder can be negative in C++, hence the added count. With 5 sentences, from 1,
        // step -1 and distance 3, -2 % 5 is -2, plus 5 gives 3, and index 3 is tested.
        const int32_t index = ((from + step * distance) % count + count) % count;
        if (database.GetSentence(index).IsBookmarked())
            return view->SelectSentence(index);
    }
}

// Whether a sentence of first to end has the property.
bool AnySentence(const SentenceDatabase& database, std::pair<int32_t, int32_t> range,
                 bool (SentenceInfo::*property)() const, bool wanted = true) {
    // The range excludes its end. An empty range gives false whatever `wanted` is, which disables
    // the items that rely on this.
    for (int32_t index = range.first; index < range.second; ++index) {
        if ((database.GetSentence(index).*property)() == wanted)
            return true;
    }
    return false;
}

} // namespace

void TranslatorAssistantDoc::AddDocumentCommands() {
    CommandMap& map = Commands();
    // The lambdas stored in the map copy the document pointer and the member pointers, so they
    // stay usable after this function returns; the map reference is used only while adding.
    auto add = [&map](UINT id, void (TranslatorAssistantDoc::*command)(),
                      bool (TranslatorAssistantDoc::*enabled)(), TranslatorAssistantDoc* doc) {
        map.OnCommand(id, [doc, command] { (doc->*command)(); });
        // A null rule means the item is enabled unconditionally.
        map.OnUpdate(id, [doc, enabled](CmdUI& ui) { ui.Enable(!enabled || (doc->*enabled)()); });
    };
    using D = TranslatorAssistantDoc;
    add(kExport, &D::OnExport, nullptr, this);
    add(kRevert, &D::OnRevert, &D::CanRevert, this);
    add(kTranslateSelection, &D::OnTranslateSelection, &D::CanTranslateSelection, this);
    add(kTranslateAll, &D::OnTranslateAll, &D::CanTranslateAll, this);
    add(kStopTranslation, &D::OnStopTranslation, &D::CanStopTranslation, this);
    add(kShowBackTrans, &D::OnShowBackTrans, &D::CanShowBackTrans, this);
    add(kLookUp, &D::OnLookUp, &D::CanLookUp, this);
    add(kAddBookmark, &D::OnAddBookmark, &D::CanAddBookmark, this);
    add(kRemoveBookmark, &D::OnRemoveBookmark, &D::CanRemoveBookmark, this);
    add(kRemoveAllBookmarks, &D::OnRemoveAllBookmarks, &D::CanRemoveAllBookmarks, this);
    // Both directions share one rule: the search wraps round the document, so a bookmark reachable
    // one way is reachable the other way too.
    add(kPreviousBookmark, &D::OnPreviousBookmark, &D::CanGoToNextBookmark, this);
    add(kNextBookmark, &D::OnNextBookmark, &D::CanGoToNextBookmark, this);
    add(kRecheckEnd, &D::OnRecheckEndOfSentence, nullptr, this);
    add(kSetEnd, &D::OnSetEndOfSentence, &D::CanSetEndOfSentence, this);
    add(kRemoveEnd, &D::OnRemoveEndOfSentence, &D::CanRemoveEndOfSentence, this);
    map.OnCommandRange(kFirstBookmarkItem, kLastBookmarkItem,
                       [this](UINT id) { OnGoToBookmark(id); });
    // These items have no rule of their own; an id beyond the existing bookmarks simply selects
    // nothing in OnGoToBookmark.
    map.OnUpdateRange(kFirstBookmarkItem, kLastBookmarkItem, [](CmdUI& ui) { ui.Enable(); });
    AddWordCommands();
}

// Enabling rules.

bool TranslatorAssistantDoc::CanRevert() {
    // Needs both unsaved changes and a path ending in .twk, in either case of letters.
    return IsModified() && EndsInAsciiCaseless(GetPathName(), ".twk");
}

bool TranslatorAssistantDoc::CanTranslateSelection() {
    // Passing false for `wanted` asks for at least one selected sentence that is not empty. Any
    // pending request disables the item, even one for a limited range.
    return !fTranslateAllPending &&
           AnySentence(fDatabase,
                       SelectedSentenceRange(GetSelection(), fDatabase.GetSentenceCount()),
                       &SentenceInfo::IsEmpty, false);
}

bool TranslatorAssistantDoc::CanTranslateAll() {
    // A pending request that already runs to kLastSentence covers the whole document. One for a
    // selection stops earlier, so it does not block asking for everything.
    if (fTranslateAllPending && fLastSentence == kLastSentence)
        return false;
    // A result equal to the sentence count means that no sentence from 0 onwards needs
    // translation.
    return fDatabase.NextSentenceNeedingTranslation(0) < fDatabase.GetSentenceCount();
}

bool TranslatorAssistantDoc::CanStopTranslation() {
    // A request can be pending without a translator existing, and it must still be possible to
    // cancel it.
    return fTranslator || fTranslateAllPending;
}

bool TranslatorAssistantDoc::CanShowBackTrans() {
    return !GetSelectedTranslationText().empty();
}

bool TranslatorAssistantDoc::CanLookUp() {
    // A failure to get the engine's description just disables the item, so the exception does not
    // escape from a menu update.
    try {
        const TranslationEngineInfoPtr& description = fSuite.GetEngineInfo();
        return !description.IsNull() && !description.GetDictionaryBrowserProgID().empty();
    } catch (...) {
        return false;
    }
}

bool TranslatorAssistantDoc::CanAddBookmark() {
    return AnySentence(fDatabase,
                       SelectedSentenceRange(GetSelection(), fDatabase.GetSentenceCount()),
                       &SentenceInfo::IsBookmarked, false);
}

bool TranslatorAssistantDoc::CanRemoveBookmark() {
    return AnySentence(fDatabase,
                       SelectedSentenceRange(GetSelection(), fDatabase.GetSentenceCount()),
                       &SentenceInfo::IsBookmarked);
}

bool TranslatorAssistantDoc::CanRemoveAllBookmarks() {
    return fDatabase.CountBookmarkedSentences() > 0;
}

bool TranslatorAssistantDoc::CanGoToNextBookmark() {
    const int32_t bookmarks = fDatabase.CountBookmarkedSentences();
    // With two or more bookmarks there is another one to go to, whichever sentence is the starting
    // point.
    if (bookmarks >= 2)
        return true;
    const ViewSelection selection = GetSelection();
    // A lone bookmark is a destination only from outside it. CanRemoveBookmark is true when the
    // selection covers it, and stepping would then find nothing new.
    return bookmarks == 1 && selection.kind != ViewSelection::kNone && !CanRemoveBookmark();
}

bool TranslatorAssistantDoc::CanSetEndOfSentence() {
    return SourceSelectionAllows(*this,
                                 [](const ViewSelection& selection, const SentenceInfo& sentence) {
                                     // At the very end of the sentence there is already an end. In
                                     // a sentence of 20 characters, position 12 enables the item
                                     // and 20 disables it.
                                     return selection.to != SourceLength(sentence);
                                 });
}

bool TranslatorAssistantDoc::CanRemoveEndOfSentence() {
    return SourceSelectionAllows(
        *this, [this](const ViewSelection& selection, const SentenceInfo& sentence) {
            // The last sentence has no follower to merge with, and the selection must finish
            // exactly where the sentence does for that end to be the one meant.
            return selection.sentence + 1 < fDatabase.GetSentenceCount() &&
                   selection.to == SourceLength(sentence);
        });
}

// Translation.

void TranslatorAssistantDoc::OnTranslateSelection() {
    if (fEngineErrorState)
        throw EngineInErrorStateException();
    ClearErrorLog();
    const ViewSelection selection = GetSelection();
    // Thrown outside the try block below, so a missing selection is reported without putting the
    // engine into its error state.
    if (selection.kind == ViewSelection::kNone) {
        fTranslateAllPending = false;
        throw NoAcceptableSelectionForThatOperation();
    }
    try {
        const int32_t lastIndex = fDatabase.GetSentenceCount() - 1;
        const int32_t first = std::clamp(selection.sentence, 0, lastIndex);
        // The sum is made in 64 bits so that a large count cannot overflow before clamping.
        // Starting at 3 with count 4, 3 + 4 - 1 gives 6, reduced to the last index if the document
        // is shorter.
        const int32_t last = int32_t(std::clamp<int64_t>(
            int64_t(selection.sentence) + selection.count - 1, first, lastIndex));
        for (int32_t index = first; index <= last; ++index) {
            SentenceInfo& sentence = fDatabase.GetSentence(index);
            // Sentences already waiting are left alone and raise no question. A post-edited one is
            // marked only if the user agrees; refusing skips that sentence and the loop goes on.
            if (!sentence.NeedsTranslation() &&
                (!sentence.IsPostEdited() || AskToOverwritePostEdited()))
                sentence.SetNeedsTranslation(true);
        }
        RequestTranslation(first, last);
    } catch (...) {
        // Any failure while marking or requesting sets the error state before it is passed on;
        // both translate commands refuse to start while fEngineErrorState is set.
        EnterEngineErrorState();
        throw;
    }
}

void TranslatorAssistantDoc::OnTranslateAll() {
    if (fEngineErrorState)
        throw EngineInErrorStateException();
    ClearErrorLog();
    // No sentence is marked here, unlike for a selection, so post-edited work is not put forward
    // for translation again and no question is needed.
    RequestTranslation(0, kLastSentence);
}

void TranslatorAssistantDoc::StopTranslation() {
    // The pending flag is cleared before the workers are stopped, so the request no longer counts
    // as outstanding while they end.
    fTranslateAllPending = false;
    StopAllWorkers();
}

void TranslatorAssistantDoc::OnStopTranslation() {
    StopTranslation();
    AppBase::PostKickIdle();
}

void TranslatorAssistantDoc::OnShowBackTrans() {
    const TranslationEngineInfoPtr description = GetCurrentEngineInfoPtr();
    // The destructor frees the link on every way out, including an exception from one of the calls
    // below.
    struct FreeLink {
        ~FreeLink() { BackTransLink::Free(); }
    } freeLink;
    // The languages are swapped because the translation is now the source: an engine from Japanese
    // to English asks for "English to Japanese".
    BackTransLink::Get()->SetEnginePair(description.GetTargetLanguage() + u" to " +
                                        description.GetSourceLanguage());
    BackTransLink::Get()->SetText(GetSelectedTranslationText());
    BackTransLink::Get()->Send();
}

void TranslatorAssistantDoc::OnLookUp() {
    std::u16string word, translation, dictionaryName, partOfSpeechName;
    LookUpSelectedWord({&word, &translation, &dictionaryName, &partOfSpeechName});
    // The result is recorded before the browser is considered, so the entry exists even when there
    // is no browser to start.
    NewLookupResultEntry(word, translation, dictionaryName, partOfSpeechName);
    const TranslationEngineInfoPtr description = GetCurrentEngineInfoPtr();
    const std::u16string progId = MultiByteToWide(description.GetDictionaryBrowserProgID());
    const std::u16string pair = description.GetLanguagePairName();
    if (progId.empty() || pair.empty())
        return;
    ComPtr<IDravoAppletInterface> browser =
        StartApplet(progId, kLookUpContext, "Dictionary Browser");
    SendAppletCommand(*browser, word, pair);
}

// The file.

void TranslatorAssistantDoc::OnRevert() {
    if (GetPathName().empty())
        return;
    if (ShowAlert(2023, ByUILanguage("Revert to the last version saved ?",
                                     "最後に保存した状態に戻しますか? ")) != IDOK)
        return;
    // Workers are stopped before the contents go, because they could otherwise still be working on
    // sentences being deleted. The modified flag is cleared last, once the document again matches
    // the file.
    StopAllWorkers();
    DeleteContents();
    LoadFromStorage();
    SetModifiedFlag(false);
}

void TranslatorAssistantDoc::OnExport() {
    QFileDialog dialog(UiApplication::Instance() ? UiApplication::Instance()->MainWindow()
                                                 : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the typed name has no extension, so "report" becomes "report.htm"
    // and is exported as HTML.
    dialog.setDefaultSuffix("htm");
    dialog.setNameFilters(
        {QString::fromUtf8(ByUILanguage("Web Page (*.htm *.html)", "Web ページ (*.htm *.html)")),
         QString::fromUtf8(ByUILanguage("Unicode Text (*.txt)", "Unicode テキスト (*.txt)"))});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ExportTo(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

void TranslatorAssistantDoc::ExportTo(const std::string& path) {
    std::string sourceFace;
    std::string targetFace;
    // Without an engine description both face names stay empty, and the export still goes ahead.
    if (const TranslationEngineInfoPtr& description = fSuite.GetEngineInfo();
        !description.IsNull()) {
        sourceFace = FaceOf(description.GetSourceLanguageA());
        targetFace = FaceOf(description.GetTargetLanguageA());
    }
    // The extension alone decides the format; the filter chosen in the dialog is not passed here.
    // Any other ending, such as .txt, is exported as not HTML.
    const bool asHTML = EndsInAsciiCaseless(path, ".htm") || EndsInAsciiCaseless(path, ".html");
    // The view does the writing, so nothing is exported when the active frame has none.
    if (TranslatorAssistantViewInterface* view = FindViewInActiveFrame())
        view->ExportSentencePairs(path, asHTML, sourceFace, targetFace);
}

// Bookmarks.

void TranslatorAssistantDoc::SetBookmarks(int32_t first, int32_t end, bool on) {
    for (int32_t index = first; index < end; ++index) {
        SentenceInfo& sentence = fDatabase.GetSentence(index);
        // Sentences already in the wanted state are skipped, so a command that changes nothing
        // does not mark the document as modified.
        if (sentence.IsBookmarked() == on)
            continue;
        sentence.SetBookmarked(on);
        MarkModified();
    }
}

void TranslatorAssistantDoc::OnAddBookmark() {
    const auto [first, end] = SelectedSentenceRange(GetSelection(), fDatabase.GetSentenceCount());
    SetBookmarks(first, end, true);
}

void TranslatorAssistantDoc::OnRemoveBookmark() {
    const auto [first, end] = SelectedSentenceRange(GetSelection(), fDatabase.GetSentenceCount());
    SetBookmarks(first, end, false);
}

void TranslatorAssistantDoc::OnRemoveAllBookmarks() {
    SetBookmarks(0, fDatabase.GetSentenceCount(), false);
}

void TranslatorAssistantDoc::OnPreviousBookmark() {
    ShowBookmarkStepping(*this, -1);
}

void TranslatorAssistantDoc::OnNextBookmark() {
    ShowBookmarkStepping(*this, 1);
}

void TranslatorAssistantDoc::OnGoToBookmark(UINT id) {
    TranslatorAssistantViewInterface* view = FindViewInActiveFrame();
    if (!view)
        return;
    // The menu id gives the bookmark's position among the bookmarked sentences, counted from 0,
    // not a sentence index.
    int32_t wanted = int32_t(id - kFirstBookmarkItem);
    for (int32_t index = 0; index < fDatabase.GetSentenceCount(); ++index) {
        // The countdown runs only for bookmarked sentences, since && stops before it otherwise.
        // With bookmarks at 4, 9 and 12 and wanted 1, sentence 4 lowers it to 0 and sentence 9 is
        // selected.
        if (fDatabase.GetSentence(index).IsBookmarked() && wanted-- == 0)
            return view->SelectSentence(index);
    }
}

// Sentence ends.

void TranslatorAssistantDoc::OnRecheckEndOfSentence() {
    const auto [first, end] = SelectedSentenceRange(GetSelection(), fDatabase.GetSentenceCount());
    for (int32_t index = first; index < end; ++index) {
        SentenceInfo& sentence = fDatabase.GetSentence(index);
        if (sentence.HasManualEnd()) {
            // Refusing ends the whole command: this sentence and the later ones stay untouched,
            // while those already handled keep their new flags.
            if (!AskToRemoveManualEnd())
                return;
            sentence.SetManualEnd(false);
        }
        sentence.SetNeedsEndCheck(true);
    }
}

// Returns true when the caller may continue, which includes having fewer than two sentences to
// join, and false only when the user refuses to unlock one.
bool TranslatorAssistantDoc::JoinSelectedSentences(const ViewSelection& selection) {
    const auto [first, end] = SelectedSentenceRange(selection, fDatabase.GetSentenceCount());
    if (end - first < 2)
        return true;
    // Remembers which sentences were unlocked here, so a later refusal can lock exactly those
    // again. No lengths are changed until every lock has been dealt with.
    std::vector<int32_t> unlocked;
    uint32_t length = 0;
    for (int32_t index = first; index < end; ++index) {
        SentenceInfo& sentence = fDatabase.GetSentence(index);
        if (sentence.IsLocked()) {
            if (!AskToUnlock()) {
                // The sentences stay as they were.
                for (int32_t again : unlocked)
                    fDatabase.GetSentence(again).SetLocked(true);
                return false;
            }
            sentence.SetLocked(false);
            unlocked.push_back(index);
        }
        length += uint32_t(SourceLength(sentence));
    }
    // The first sentence takes the combined length: sentences of 10, 15 and 7 characters become
    // one of 32.
    SetManualEnd(fDatabase, first, length);
    return true;
}

void TranslatorAssistantDoc::OnSetEndOfSentence() {
    if (!JoinSelectedSentences(GetSelection()))
        return;
    // Read again after the join, because the selection used before it may describe sentences that
    // have since been merged.
    const ViewSelection selection = GetSelection();
    SentenceInfo* sentence =
        selection.kind == ViewSelection::kSource ? SentenceFromSelection(selection) : nullptr;
    // The end must fall strictly inside the sentence. For 20 characters, 1 to 19 are accepted; 0
    // would leave an empty sentence and 20 would change nothing.
    if (!sentence || selection.to <= 0 || selection.to >= SourceLength(*sentence))
        return;
    if (sentence->IsLocked()) {
        if (!AskToUnlock())
            return;
        sentence->SetLocked(false);
    }
    SetManualEnd(fDatabase, selection.sentence, uint32_t(selection.to));
}

void TranslatorAssistantDoc::OnRemoveEndOfSentence() {
    if (!JoinSelectedSentences(GetSelection()))
        return;
    const ViewSelection selection = GetSelection();
    SentenceInfo* sentence =
        selection.kind == ViewSelection::kSource ? SentenceFromSelection(selection) : nullptr;
    // Repeats the enabling rule on the selection as it is after any join, since the rule accepted
    // several sentences without looking at these conditions.
    if (!sentence || selection.sentence + 1 >= fDatabase.GetSentenceCount() ||
        selection.to != SourceLength(*sentence))
        return;
    SentenceInfo& next = fDatabase.GetSentence(selection.sentence + 1);
    // The next sentence is absorbed by this one, so its lock needs the user's consent first.
    if (next.IsLocked()) {
        if (!AskToUnlock())
            return;
        next.SetLocked(false);
    }
    // Both lengths are added up before the database changes. Sentences of 20 and 14 characters
    // give one of 34, which removes the end between them.
    SetManualEnd(fDatabase, selection.sentence,
                 uint32_t(SourceLength(*sentence) + SourceLength(next)));
}
