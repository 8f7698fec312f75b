/*
 * Holds the document's life cycle, the stopping of its workers and its answers to sentence
 * changes. The database announces a change before and after it is made: the first call stops
 * workers whose results would no longer fit, the second marks the document modified and forgets
 * the highlight where needed. Taking up an engine refreshes the views and gives the database a new
 * sentence end scanner. The views are found through the framework's list and told to highlight
 * again when the selection is reset.
 */
#include "editor/document/translatorassistantdoc.h"

#include "editor/document/editorwindows.h"
#include "editor/document/translatorassistantpreffile.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "framework/appbase.h"
#include "framework/appcommodule.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/view.h"
#include "platform/ui/windowops.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kSaveEnginePrefsInFile = "Save Engine Preferences in File";

std::vector<TranslatorAssistantDoc*>& LiveDocuments() {
    static std::vector<TranslatorAssistantDoc*> documents;
    return documents;
}

} // namespace

TranslatorAssistantDoc::TranslatorAssistantDoc() {
    LiveDocuments().push_back(this);
    // Paired with AfxOleUnlockApp in the destructor, so that the lock count comes out even.
    AfxOleLockApp();
    fDatabase.AddWatcher(this);
    // The program's last pair and engine, read past the document's own
    // answers, which come from these values.
    fEngineOptionsWatcher.storeEngineConfigurationLocally =
        TranslationEngineSuiteOwner::GetStoreEngineConfigurationLocally();
    fEngineOptionsWatcher.currentLanguagePair =
        TranslationEngineSuiteOwner::GetCurrentLanguagePair();
    fEngineOptionsWatcher.currentEngineFullName =
        TranslationEngineSuiteOwner::GetCurrentEngineFullName();
    {
        TranslatorAssistantPrefFile prefs;
        bool inFile = false;
        // When the setting cannot be read, 0 is stored for it.
        if (!prefs.GetBool(kSaveEnginePrefsInFile, inFile))
            prefs.SetLong(kSaveEnginePrefsInFile, 0);
        fSaveEnginePrefsInFile = inFile;
    }
    if (AppBase* app = AppBase::Instance())
        app->AddIdleTask(this);
    // Shared changes are followed only while the options are kept neither in the workspace file
    // nor locally.
    fEngineOptionsWatcher.Enable(!fSaveEnginePrefsInFile &&
                                 !fEngineOptionsWatcher.storeEngineConfigurationLocally);
    fFontWatcher.Enable(true);

    Commands().OnCommand(ID_HTML_SOURCE_MODE, [this] { OnHTMLSourceMode(); });
    Commands().OnUpdate(ID_HTML_SOURCE_MODE, [this](CmdUI& ui) { OnUpdateHTMLSourceMode(ui); });
    AddDocumentCommands();
}

TranslatorAssistantDoc::~TranslatorAssistantDoc() {
    std::vector<TranslatorAssistantDoc*>& documents = LiveDocuments();
    // Leaves the list before anything is torn down, so that AllDocuments no longer offers a
    // document being destroyed.
    if (auto found = std::find(documents.begin(), documents.end(), this); found != documents.end())
        documents.erase(found);
    StopBackgroundWork();
    fDatabase.RemoveWatcher(this);
    if (AppBase* app = AppBase::Instance())
        app->RemoveIdleTask(this);
    AfxOleUnlockApp();
    fFontWatcher.Enable(false);
    fContext.reset();
    fEngineOptionsWatcher.Enable(false);
    // fEndScanner is declared after fDatabase and so is destroyed before it; without this the
    // database would be left with a pointer to a scanner that is gone.
    fDatabase.SetEngine(nullptr);
}

// This is the live list, not a copy: creating or destroying a document while walking it
// invalidates the iterators.
const std::vector<TranslatorAssistantDoc*>& TranslatorAssistantDoc::AllDocuments() {
    return LiveDocuments();
}

ComPtr<IDispatch> TranslatorAssistantDoc::GetEngine() {
    // Asked before the base call, which may start the engine. OnEngineChanged gets the engine from
    // the base class too, so it does not come back into this override.
    const bool hadEngine = fSuite.HasEngine();
    ComPtr<IDispatch> engine = TAEngineSuiteOwner::GetEngine();
    if (!hadEngine)
        OnEngineChanged();
    return engine;
}

bool TranslatorAssistantDoc::StopAllWorkers() {
    // Noted before the resets, which leave nothing to tell by. The kick matters because the idle
    // task acts on the watchers' changes once no worker runs.
    const bool anyRan = fScanner || fContextBuilder || fTranslator;
    fScanner.reset();
    fContextBuilder.reset();
    fTranslator.reset();
    if (anyRan)
        AppBase::PostKickIdle();
    return anyRan;
}

// The state below is cleared even when stopping a worker throws, which lets the destructor call
// this.
void TranslatorAssistantDoc::StopBackgroundWork() {
    try {
        StopAllWorkers();
    } catch (...) {
    }
    fSourceLanguage.clear();
    fTargetLanguage.clear();
    fEngineErrorState = false;
    fTranslateAllPending = false;
}

void TranslatorAssistantDoc::DiscardScanner() {
    // Lengths already taken from a finished scan count as a scan too. They belong to the text
    // before the edit, so they go together with the scanner.
    const bool discarded = fScanner || fScanLengthsTaken;
    fScanner.reset();
    fScanLengths.clear();
    fScanLengthsApplied = 0;
    fScanLengthsTaken = false;
    // With no scan to stop, as for every result written into a sentence,
    // the commands follow the edit at their own pace.
    if (discarded)
        AppBase::PostKickIdle();
    else
        AppBase::PostKickIdleForResults();
}

void TranslatorAssistantDoc::OnEngineChanged() {
    try {
        RefreshAllViews();
    } catch (...) {
        // The views keep their fonts.
    }
    if (EditorWindows* windows = GetEditorWindows())
        windows->UpdateEngineChooserPane();
    // The engine as the owner part starts it: the document is taking it up.
    ComPtr<IDispatch> engine = TAEngineSuiteOwner::GetEngine();
    auto endScanner = engine ? std::make_unique<EngineSentenceEndScanner>(engine.get()) : nullptr;
    // The database gets the new scanner, or null without an engine, before the assignment below
    // destroys the old one.
    fDatabase.SetEngine(endScanner.get());
    fEndScanner = std::move(endScanner);
}

void TranslatorAssistantDoc::RefreshAllViews() {
    EnsureSuite();
    if (IsActiveDocument())
        RestoreForegroundWindow(true);
    for (TranslatorAssistantViewInterface* view : DocumentViews())
        view->RefreshPaneFonts();
    ResetSelection();
}

void TranslatorAssistantDoc::RestoreForegroundWindow(bool restore) {
    if (!restore)
        return;
    const HWND foreground = GetForegroundWindow();
    // Brings forward the window that already is in the foreground, not one of the document's;
    // IsWindow covers one destroyed since the call above.
    if (foreground && IsWindow(foreground))
        SetForegroundWindow(foreground);
}

void TranslatorAssistantDoc::ResetSelection() {
    fHighlightedFor.reset();
    fStoredSelection = ViewSelection{};
    fPropertiesRefresh = true;
    for (TranslatorAssistantViewInterface* view : DocumentViews())
        view->HighlightCorrespondingWords();
}

// [first, last] includes its end while [from, end) does not. With sentences 3 and 4 highlighted,
// from is 3 and end is 5: writing 4 to 6 gives true, writing 5 to 6 false. With no highlight on
// record the answer is true.
bool TranslatorAssistantDoc::HighlightMayChange(int32_t first, int32_t last) const {
    if (!fHighlightedFor)
        return true;
    const auto [from, end] = SelectedSentenceRange(*fHighlightedFor, fDatabase.GetSentenceCount());
    return from <= last && first < end;
}

bool TranslatorAssistantDoc::ResetSelectionAfterWriting(int32_t first, int32_t last) {
    const ViewSelection selection = GetSelection();
    // An empty fHighlightedFor differs from every selection, so the first write after a reset
    // highlights anew.
    if (selection != fHighlightedFor || HighlightMayChange(first, last)) {
        ResetSelection();
        // Set after ResetSelection, which clears it.
        fHighlightedFor = selection;
        return true;
    }
    // The words highlighted are where they were, in sentences not written.
    fStoredSelection = ViewSelection{};
    return false;
}

void TranslatorAssistantDoc::OnActivateView(bool activate) {
    RestoreForegroundWindow(activate);
    ResetSelection();
}

void TranslatorAssistantDoc::SetSaveEnginePrefsInFile(bool inFile) {
    fSaveEnginePrefsInFile = inFile;
    fEngineOptionsWatcher.Enable(!fSaveEnginePrefsInFile && !GetStoreEngineConfigurationLocally());
}

void TranslatorAssistantDoc::MarkModified() {
    SetModifiedFlag(true);
    fPropertiesRefresh = true;
}

void TranslatorAssistantDoc::AboutToEditSentence(int32_t index) {
    AboutToEditSentences(index, 1);
}

void TranslatorAssistantDoc::AboutToEditSentences(int32_t index, int32_t count) {
    DiscardScanner();
    // A scan is dropped by any edit, but translation goes on unless the translator holds one of
    // these sentences.
    if (fTranslator && fTranslator->HoldsSentence(index, count))
        StopAllWorkers();
}

void TranslatorAssistantDoc::StopTranslatorFrom(int32_t index) {
    if (fTranslator && fTranslator->LastSentenceIndex() >= index) {
        fTranslator.reset();
        AppBase::PostKickIdle();
    }
}

void TranslatorAssistantDoc::SentencesMoving(int32_t index) {
    fHighlightedFor.reset();
    // Counts the sentence before `index` as touched too: for 10, a translator whose last sentence
    // is 8 goes on and one that reaches 9 is stopped.
    StopTranslatorFrom(index - 1);
    // The scan's own splits and joins also arrive here; without the flag the first of them would
    // throw away the lengths still to apply.
    if (fScanLengthsTaken && !fSettlingSentenceEnds)
        DiscardScanner();
}

// The count is not used, as it is in the next two: a shift at `index` moves the sentences after
// it, however many are involved.
void TranslatorAssistantDoc::AboutToRemoveSentenceBoundaries(int32_t index, int32_t) {
    SentencesMoving(index);
}

void TranslatorAssistantDoc::AboutToInsertSentences(int32_t index, int32_t) {
    SentencesMoving(index);
}

void TranslatorAssistantDoc::AboutToMoveSentenceBounds(int32_t index, int32_t) {
    SentencesMoving(index);
}

void TranslatorAssistantDoc::SentencesEdited(int32_t index, int32_t count) {
    // The count becomes an inclusive last index: 3 sentences from 4 on are 4 to 6.
    if (HighlightMayChange(index, index + count - 1))
        fHighlightedFor.reset();
    BookEdit();
}

void TranslatorAssistantDoc::SentenceEdited(int32_t) {
    // The user's edit may have dropped highlighted words.
    fHighlightedFor.reset();
    BookEdit();
}

void TranslatorAssistantDoc::BookEdit() {
    // Where sentences end is the engine's finding, not the user's change: a
    // document saved before it came stays saved, and its workspace keeps
    // the sentences marked for the scan that runs again when it opens.
    if (!fSettlingSentenceEnds)
        SetModifiedFlag(true);
    fPropertiesRefresh = true;
}

// Compares the whole structure, so one nonzero byte anywhere, even behind the face name's end,
// makes it a font of its own.
bool TranslatorAssistantDoc::IsSharedFontMarker(const LOGFONTA& font) {
    static const LOGFONTA kMarker{};
    return std::memcmp(&font, &kMarker, sizeof font) == 0;
}

// Goes field by field so that bytes left behind the face name's terminator do not matter, as they
// would to memcmp. Face names that differ in letter case count as different.
bool TranslatorAssistantDoc::SameFont(const LOGFONTA& a, const LOGFONTA& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// Views without the editor's interface are skipped, so callers need no null check on the entries.
std::vector<TranslatorAssistantViewInterface*> TranslatorAssistantDoc::DocumentViews() const {
    std::vector<TranslatorAssistantViewInterface*> views;
    for (View* view : GetViews()) {
        if (auto* ours = dynamic_cast<TranslatorAssistantViewInterface*>(view))
            views.push_back(ours);
    }
    return views;
}

// Null without a main window, without an active frame, or when the active frame shows none of this
// document's views.
TranslatorAssistantViewInterface* TranslatorAssistantDoc::FindViewInActiveFrame() {
    EditorWindows* windows = GetEditorWindows();
    MDIChildWnd* active = windows ? windows->GetActiveFrame() : nullptr;
    if (!active)
        return nullptr;
    for (View* view : GetViews()) {
        auto* ours = dynamic_cast<TranslatorAssistantViewInterface*>(view);
        if (ours && view->GetParentFrame() == active)
            return ours;
    }
    return nullptr;
}

// Asks the active frame for its document, so it is false when no document window is active.
bool TranslatorAssistantDoc::IsActiveDocument() {
    EditorWindows* windows = GetEditorWindows();
    MDIChildWnd* active = windows ? windows->GetActiveFrame() : nullptr;
    return active && active->GetActiveDocument() == this;
}
