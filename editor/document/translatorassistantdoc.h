#pragma once
// The editor's document: a source text and its translation as sentences,
// with its own language pair and engine. Its idle task drives the three
// background workers (sentence ends, translation, context) and takes their
// results in; it follows changes of the shared fonts and of the shared
// engine configuration through two registry watchers; it answers the
// windows' questions about its status and selection.
//
// All of it runs on the user-interface thread. The windows it calls (its
// views, the main frame, the sentence properties window) are reached through
// TranslatorAssistantViewInterface and EditorWindows.

#include "editor/document/backgroundcontextbuilder.h"
#include "editor/document/backgroundscanner.h"
#include "editor/document/backgroundtranslator.h"
#include "editor/document/dictionarynameidmappingwithprefsobj.h"
#include "editor/document/enginesentenceendscanner.h"
#include "editor/document/layoutstream.h"
#include "editor/document/sentencedatabase.h"
#include "editor/document/sentencedatabasewatcher.h"
#include "editor/document/sentenceflagcounts.h"
#include "editor/document/sharedengineoptionsregistrykeywatcher.h"
#include "editor/document/taenginesuiteowner.h"
#include "editor/document/viewselection.h"
#include "engine/altwordentry.h"
#include "framework/dictionarynameidmapping.h"
#include "framework/idleowner.h"
#include "platform/ui/compoundfiledocument.h"
#include "platform/ui/longwork.h"
#include "platform/win/wintypes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMenu;
class TranslatorAssistantViewInterface;

class TranslatorAssistantDoc : public CompoundFileDocument,
                               public SentenceDatabaseWatcher,
                               public TAEngineSuiteOwner,
                               public IdleOwner::Idler {
public:
    // Commands that need the engine throw it while the document is in its
    // engine error state.
    struct EngineInErrorStateException {};

    // Command id of the engine's HTML source mode.
    static constexpr UINT ID_HTML_SOURCE_MODE = 34001;
    // translate-all's last index.
    static constexpr int32_t kLastSentence = 0x7FFFFFFF;
    // Scanning waits this long after the last text edit.
    static constexpr DWORD kTypingPauseMs = 500;
    // How long one idle turn may spend taking the workers' results in, so
    // that the window answers the user between turns.
    static constexpr std::chrono::milliseconds kIdleSlice{10};
    // How far the translating worker is given sentences ahead of those taken:
    // enough for it to keep working through the pauses between takes and a
    // long event of the window (about twice the pause of short sentences);
    // a longer lead cost the window more at the largest documents.
    static constexpr size_t kSentencesAhead = 4096;
    // A worker that holds the last sentences of a request and has no more
    // than this many left to begin gets its results taken as they come: it
    // will soon wait for this thread to write its last results.
    static constexpr size_t kSentencesLow = 2048;
    // The sentences handed to the worker at once while it works, as many
    // pieces as fit: each is copied on this thread, and a few hundred cost
    // well under a millisecond.
    static constexpr size_t kSentencesPerFeed = 256;
    // Once every ready result is taken, the next ones are taken no sooner:
    // results written in fewer, fuller turns cost the window less, and the
    // user sees no difference. A worker with few sentences left to begin
    // (kSentencesLow) is not kept waiting.
    static constexpr std::chrono::milliseconds kResultsPause{8};
    // Results ready at once are written into the document this many at a time.
    static constexpr size_t kResultsPerEdit = 64;
    // The most source characters of the sentences the worker has yet to
    // begin, which keeps the memory of a lead of long sentences bounded.
    static constexpr size_t kCharactersAhead = 256 * 1024;

    TranslatorAssistantDoc();
    ~TranslatorAssistantDoc() override;

    // The documents of the program that exist now, oldest first.
    static const std::vector<TranslatorAssistantDoc*>& AllDocuments();

    SentenceDatabase& GetSentenceDatabase() { return fDatabase; }
    DictionaryNameIDMapping& GetDictionaryNames() { return fDictionaryNames; }

    // The idle task: takes the workers' results in, starts the scanner when
    // it is due, refreshes the sentence properties window, and acts on the
    // watchers' changes once no worker runs. True when it wants another call.
    // Never throws.
    bool DoIdleWork() override;

    // The started engine (started on first use); when the document had none
    // before, the document takes it up (OnEngineChanged).
    ComPtr<IDispatch> GetEngine() override;
    // Stops the scanner, the context builder and the translator; true when
    // one ran (the idle processing is then woken).
    bool StopAllWorkers();
    // StopAllWorkers, forgets the language names, leaves the engine error
    // state and any translate-all. Never throws.
    void StopBackgroundWork();
    void DiscardScanner();
    // The views take the new engine's fonts, the engine chooser shows it,
    // the sentence database gets it.
    void OnEngineChanged();
    // Every view takes the document's fonts again; the selection is reset.
    void RefreshAllViews();
    void RestoreForegroundWindow(bool restore);
    // No selection; the views highlight no corresponding words.
    void ResetSelection();
    // A document window became active or inactive.
    void OnActivateView(bool activate);
    // The engine options then travel in the workspace file instead of the
    // registry, and shared changes are not followed.
    void SetSaveEnginePrefsInFile(bool inFile);
    bool GetSaveEnginePrefsInFile() const { return fSaveEnginePrefsInFile; }
    // The pair change without storing the pair as the program's last;
    // recheckMode 1: ask (alert 119) when the source language changed,
    // 2: recheck every sentence end without asking, else none.
    static constexpr int kNoRecheck = 0;
    void ChangeLanguagePair(const std::string& pair, int recheckMode);
    void MarkModified();

    // Whether background work failed; then no worker starts.
    bool IsInEngineErrorState() const { return fEngineErrorState; }
    // A translation request for the sentences first to last that need it;
    // the idle task translates them one after another. Throws
    // EngineInErrorStateException in the error state.
    void RequestTranslation(int32_t first, int32_t last);
    // Ends any translation request and stops the workers.
    void StopTranslation();
    bool IsTranslationPending() const { return fTranslateAllPending; }

    // Starts translating sentence `index` unless a scan must finish first or
    // its context is not ready yet. Throws EngineInErrorStateException in the
    // error state.
    void StartTranslatingSentence(int32_t index);
    // Whether the context for sentence `index` is ready; builds it when the
    // engine wants one.
    bool PrepareContextFor(int32_t index);
    // The context made for the sentence PrepareContextFor said was ready
    // (null when the engine builds none).
    ComPtr<IDispatch> GetReadyContext() const { return fContext; }
    void DeleteContextBuilder();

    // The languages of the current engine, as the views asked the engine for
    // them; empty until then and after the engine changed.
    std::u16string& SourceLanguageName() { return fSourceLanguage; }
    std::u16string& TargetLanguageName() { return fTargetLanguage; }
    // 60 bytes each; all zeros: the shared font of the language.
    LOGFONTA& SourceFont() { return fSourceFont; }
    LOGFONTA& TranslationFont() { return fTranslationFont; }
    static bool IsSharedFontMarker(const LOGFONTA& font);
    static bool SameFont(const LOGFONTA& a, const LOGFONTA& b);

    // The workspace file (.twk): the document's streams in its root storage.
    // Emptied: one empty sentence, neither locked nor edited, without words.
    void DeleteContents() override;
    // Reads every stream in its order. A missing text or boundary stream
    // throws WorkspaceFileCorrupted_NoSubStreamFound and any other failure of
    // those passes on (a failed storage call as PlatformOleException, which
    // the open reports in words); an error in any other stream ends that
    // stream only and is logged in the error window.
    void LoadFromStorage() override;
    // Writes every stream, then commits; a failed storage call is thrown as
    // PlatformOleException, which the save reports in words.
    void SaveToStorage() override;
    // A path is used as given only when it ends in ".twk"; otherwise the
    // user is asked. A failed save removes no file: the one it was to
    // replace stays whole.
    bool DoSave(const std::string& path, bool replace = true) override;
    void ReportSaveLoadException(const std::string& path, std::exception_ptr failure, bool saving,
                                 UINT defaultId) override;
    void PreCloseFrame(MDIChildWnd* frame) override;
    // The document's own stream routines (true: write); StreamEngineInfo's
    // reading gives false after a logged error.
    bool StreamEngineInfo(bool writing, Stream& stream);
    void StreamEngineInfoOld(bool writing, Stream& stream);
    void StreamLayout(bool writing, Stream& stream);
    // A workspace opens at most this many windows of a document.
    static constexpr size_t kMaxViewWindows = 16;

    // Status, selection and dictionary sources.
    // "Not Started", "Error", "Scanning", "Translating" or "Idle" in the UI language.
    std::string GetBackgroundStatusText();
    // The share of the background work done, in percent: of the source
    // text whose sentence ends are found while scanning, of the sentences
    // translated while the whole document is; -1 otherwise.
    int32_t GetBackgroundPercentDone();
    // The selection of the document's view in the active frame; none without one.
    ViewSelection GetSelection();
    // The selected sentence when one sentence is selected, else null.
    SentenceInfo* SentenceFromSelection(const ViewSelection& selection);
    std::u16string GetSelectedText(int32_t side, bool wholeWord);
    // The translations of the selected sentences, without the line breaks
    // they start with; empty while one of them still needs its end checked.
    std::u16string GetSelectedTranslationText();
    SentenceFlagCounts CountSelectedSentenceFlags();
    // For each settable flag of the selected sentences: 0 clears it, the
    // ninth value (the number of sentences the caller counted) or more sets
    // it, a value between leaves it.
    void SetSelectedSentenceFlags(const SentenceFlagCounts& values);
    // One record's dictionary in the document's numbering; 99999 (none) on
    // any failure, which is logged.
    WordAlignmentRecord MapDictionarySource(const WordAlignmentRecord& record);
    // A translated sentence's records checked against the texts' lengths
    // and brought into the document's numbering, in place; bad ones are
    // dropped or lose their dictionary, and logged.
    std::vector<WordAlignmentRecord> MapDictionarySources(std::vector<WordAlignmentRecord> records,
                                                          size_t sourceLength,
                                                          size_t translationLength);
    // A worker's result's records as MapDictionarySources leaves them, with
    // `mapping`, after records that end past the texts left out unlogged.
    void MapTakenRecords(std::vector<WordAlignmentRecord>& records, size_t sourceLength,
                         size_t translationLength, DictionaryNameIDMappingWithPrefsObj& mapping);
    // The mapping of the engine's dictionaries for its options now; none
    // known without them.
    DictionaryNameIDMappingWithPrefsObj& CurrentEngineDictionaries();
    // The document's view in the main frame's active document window, or null.
    TranslatorAssistantViewInterface* FindViewInActiveFrame();

    // New documents and files opened into one (.twk workspaces, .txt text
    // and .pdf files). A failed open is reported once and leaves the
    // document empty.
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    // The text file's bytes, decoded by the file language (asked for when
    // none was chosen), become the source text; failures are thrown.
    void ImportTextFile(const std::string& path);
    // The PDF's page texts become the source text; false after an alert.
    bool ImportPdfFile(const std::string& path);
    // The page texts of the PDF at `path`, one after the other; false after
    // an alert (or, without the PDF text library, without one).
    static bool ReadPdfText(const std::string& path, std::string& text);
    // The engine is found and started, and the fonts are the shared ones.
    void ResetForNewDocument();
    // "untitled" and the program's next number.
    void SetUntitledTitle();

    // The document's commands (translation, back-translation, look-up,
    // revert, export, bookmarks and sentence ends); each can throw for the
    // program's report around commands.
    void OnTranslateSelection();
    void OnTranslateAll();
    void OnStopTranslation();
    void OnShowBackTrans();
    void OnLookUp();
    // Builds the look-up result entry of a word and lets it go again: no
    // component takes it yet.
    static void NewLookupResultEntry(const std::u16string& sourceWord,
                                     const std::u16string& translation,
                                     const std::u16string& dictionaryName,
                                     const std::u16string& partOfSpeechName);
    void OnRevert();
    // Asks for the file, then ExportTo.
    void OnExport();
    // HTML for ".htm" and ".html" (any letter case), else UTF-16 text,
    // written by the view in the active frame with the shared fonts' faces.
    void ExportTo(const std::string& path);
    void OnAddBookmark();
    void OnRemoveBookmark();
    void OnRemoveAllBookmarks();
    void OnPreviousBookmark();
    void OnNextBookmark();
    void OnGoToBookmark(UINT id);
    void OnRecheckEndOfSentence();
    void OnSetEndOfSentence();
    void OnRemoveEndOfSentence();
    // Whether each command is enabled now.
    bool CanRevert();
    bool CanTranslateSelection();
    bool CanTranslateAll();
    bool CanStopTranslation();
    bool CanShowBackTrans();
    bool CanLookUp();
    bool CanAddBookmark();
    bool CanRemoveBookmark();
    bool CanRemoveAllBookmarks();
    bool CanGoToNextBookmark();
    bool CanSetEndOfSentence();
    bool CanRemoveEndOfSentence();

    // Word-level features: the aligned word at the selection, its
    // alternatives from the engine and their submenu, the bookmarks submenu.
    // Classification of the selection for them.
    enum WordSelection : int32_t {
        kNoWord = 0,
        kAlignedWord = 1,
        kNotOneSentence = 2,
        kPlainText = 3,
    };
    // The classification, with the selected text (the word around the caret
    // for an empty selection without an aligned word).
    int32_t ClassifyWordSelection(std::u16string* selectedText);
    // What the look-up shows of the selected word; each output may be null.
    struct WordInfo {
        std::u16string* word = nullptr;
        std::u16string* translation = nullptr;
        std::u16string* dictionaryName = nullptr;
        std::u16string* partOfSpeechName = nullptr;
    };
    int32_t GetWordInfo(const WordInfo& out);
    int32_t LookUpSelectedWord(const WordInfo& out);
    // The distinct alternatives of the word at the selection, with their
    // indexes in the engine's list; both empty when there are none or the
    // engine fails.
    void GetAlternatesForSelection(std::vector<AltWordEntry>& entries,
                                   std::vector<int32_t>& indices);
    // Puts alternative `index` in place of the translation of the word at
    // `selection`; the new word keeps the document's dictionary numbering.
    void ReplaceWithAlternate(int32_t index, const ViewSelection& selection);
    // Sentence `index` takes a translation in which the engine replaced the
    // word at `sourceStart`: that word's record is brought into the
    // document's dictionary numbering first. The change is undone from the
    // translation pane, on its own or, without `newUndoStep`, with the
    // replacements made just before it.
    void TakeReplacedTranslation(int32_t index, std::u16string_view translation,
                                 std::vector<WordAlignmentRecord> records, uint32_t sourceStart,
                                 bool newUndoStep = true);
    // The engine's number of a dictionary the document numbers so; 99999
    // when either does not know it.
    int32_t EngineDictionaryID(int32_t documentID);
    // Rebuilds the alternates or the bookmarks submenu as it opens.
    void UpdateWordSubmenu(QMenu* popup);
    // Command 33101: the alternate-word dialog for the word at the caret.
    void OnAlternateWord();
    bool CanAlternateWord();
    // Commands 33102 + index: the alternative chosen from the submenu.
    void OnAlternateChosen(UINT id);
    // The selection the alternates submenu was built for.
    const ViewSelection& GetMenuSelection() const { return fMenuSelection; }
    // The sentence-properties window shows the selection again.
    void RequestPropertiesRefresh() { fPropertiesRefresh = true; }

    // What the views show: the fonts (the shared font of the language for
    // the all-zero marker), the engine's languages (asked once, "English"
    // while the engine cannot tell), and for the selection the word that
    // corresponds to the selected one and the span of the selected
    // sentences, on the source side or the translation side, as (start,
    // length) in that side's store; (-1, -1) for none.
    LOGFONTA GetSrcFont();
    LOGFONTA GetTrgFont();
    std::u16string GetSrcLanguage();
    std::u16string GetTrgLanguage();
    std::pair<int32_t, int32_t> GetCorrespondingWord(bool source);
    std::pair<int32_t, int32_t> GetSelectedSentencesSpan(bool source);

    // The engine suite owner's values, kept in the document.
    std::string GetCurrentLanguagePair() override;
    // A new pair: its engine, the fonts following the languages, and the
    // question whether sentence ends are checked again for a new source
    // language. Stored as the program's last pair once its engine was found.
    void SetCurrentLanguagePair(const std::string& pair) override;
    bool GetStoreEngineConfigurationLocally() override;
    void SetStoreEngineConfigurationLocally(bool locally) override;
    ComPtr<IDispatch>
    CreateOptionsWithStoredConfiguration(bool locally,
                                         const TranslationEngineInfoPtr& description) override;
    void SaveEngineConfiguration(bool locally, const TranslationEngineInfoPtr& description,
                                 IDispatch* options) override;
    void CurrentEngineChanged(const TranslationEngineInfoPtr& description) override;
    // Drops the user dictionaries the engine cannot use from the current
    // options, attaches the error sink and leaves the error state.
    void AttachErrorAlerter(IDispatch* options) override;
    std::string GetCurrentEngineFullName() override;
    void SetCurrentEngineFullName(const std::string& name) override;

    // Command 34001: the engine's HTML source mode on or off.
    void OnHTMLSourceMode();
    void OnUpdateHTMLSourceMode(CmdUI& ui);

    // From the sentence database.
    void AboutToRemoveSentenceBoundaries(int32_t index, int32_t count) override;
    void AboutToInsertSentences(int32_t index, int32_t count) override;
    void AboutToMoveSentenceBounds(int32_t index, int32_t count) override;
    void AboutToEditSentence(int32_t index) override;
    void SentenceEdited(int32_t index) override;
    void AboutToEditSentences(int32_t index, int32_t count) override;
    void SentencesEdited(int32_t index, int32_t count) override;

    // The workers, for those who watch them.
    BackgroundScanner* GetScanner() const { return fScanner.get(); }
    BackgroundTranslator* GetTranslator() const { return fTranslator.get(); }
    BackgroundContextBuilder* GetContextBuilder() const { return fContextBuilder.get(); }

protected:
    // The save prompt and the open and save failures in the UI language.
    std::string FormatSaveLoadMessage(UINT id, const std::string& name) override;

private:
    void ReadStreams();
    // Runs `read`, which makes sentences from streams, as a part of `work`.
    void ReadSentencesAside(LongWork& work,
                            const std::function<void(const LongWork::Progress& advance)>& read);
    void WriteStreams();
    void AddDocumentCommands();
    void AddWordCommands();
    // The record's part of speech and dictionary as the look-up shows them.
    void FillRecordNames(const WordAlignmentRecord& record, const WordInfo& out);
    // The mapping of the engine's dictionaries for `options`, kept while
    // they stay unchanged.
    DictionaryNameIDMappingWithPrefsObj& EngineDictionaries(IDispatch* options);

    void EmptyAfterFailedOpen();
    // Sets or clears the bookmarked flag of the sentences first to end.
    void SetBookmarks(int32_t first, int32_t end, bool on);
    // Joins the selected sentences into the first; false when the user
    // kept a locked one.
    bool JoinSelectedSentences(const ViewSelection& selection);
    void HarvestScanner();
    void StartScannerIfDue();
    void HarvestTranslator();
    void RefreshPropertiesIfNeeded();
    void FeedScanner();
    // Applies the next lengths the finished scanner found, as many as fit
    // in an idle slice; true once all are applied.
    bool ApplyScanResults();
    // Writes the translations that came, for a while.
    void TakeTranslations();
    // True while the translator's results are not due yet; a kick comes
    // when they are.
    bool ResultsDueLater();
    // ResetSelection after translations of sentences [first, last] were
    // written, without highlighting the same words again; false when the
    // selection and its sentences stayed as they were.
    bool ResetSelectionAfterWriting(int32_t first, int32_t last);
    // Whether writing sentences [first, last] may change the words
    // highlighted for fHighlightedFor.
    bool HighlightMayChange(int32_t first, int32_t last) const;
    // A sentence's text changed: the document is modified.
    void BookEdit();
    // Prepares the translator's next result for writing.
    void TakeTranslation(std::vector<MachineTranslation>& taken,
                         DictionaryNameIDMappingWithPrefsObj& mapping);
    // Adds to `sentences` up to `count` sentences of the request that need
    // translating, from `from` on, stopping once they reach `characters`.
    void SentencesToTranslate(int32_t from, size_t count, size_t characters,
                              std::vector<BackgroundTranslator::Sentence>& sentences) const;
    // The source characters from the first sentence the worker has yet to
    // begin to the last, those between that need no translating included.
    size_t CharactersWaiting() const;
    // Whether the translator holds every sentence of the request left to
    // translate.
    bool TranslatorHoldsTheRest() const;
    void FeedTranslator();
    // Sentences move: a translator of those at or after `index` would write
    // into the wrong ones.
    void StopTranslatorFrom(int32_t index);
    // A split or join by anyone but the scan's own lengths also drops
    // the lengths still to apply.
    void SentencesMoving(int32_t index);
    void EnterEngineErrorState();
    // Views of the document that are the editor's view windows.
    std::vector<TranslatorAssistantViewInterface*> DocumentViews() const;
    bool IsActiveDocument();
    // The pair change with its preference write chosen.
    void ChangePair(const std::string& pair, int recheckMode, bool storeAsLast);
    void CarryFontsOver(const std::string& oldSource, const std::string& oldTarget);
    void PruneUserDictionaries(IDispatch* options);
    // A suite read from a workspace becomes the document's, its pair taken
    // as it is (no question about sentence ends, the fonts left alone).
    void TakeUpStoredSuite(const TranslationEngineObjectSuite& suite);
    bool ReadEngineInfo(Stream& stream);
    void ReadEngineInfoOld(Stream& stream);
    void ApplyLayout(const WorkspaceLayout& layout);
    void ResetLayout();

    std::u16string fSourceLanguage;
    std::u16string fTargetLanguage;
    bool fEngineErrorState = false;
    SentenceDatabase fDatabase;
    std::unique_ptr<EngineSentenceEndScanner> fEndScanner;
    DictionaryNameIDMapping fDictionaryNames;
    // The engine's dictionary list, read again once its options changed.
    std::optional<DictionaryNameIDMappingWithPrefsObj> fEngineDictionaries;
    bool fPropertiesRefresh = true;
    std::unique_ptr<BackgroundScanner> fScanner;
    // The finished scanner's lengths, applied a piece per idle turn so that
    // the window answers between them; the scanner stays until they are.
    std::vector<uint32_t> fScanLengths;
    size_t fScanLengthsApplied = 0;
    bool fScanLengthsTaken = false;
    // While the scan's own lengths split and join sentences (or it drops
    // an empty one first). Sentences split or joined meanwhile by anything
    // else move the sentences the rest of the lengths belong to.
    bool fSettlingSentenceEnds = false;
    SharedEngineOptionsRegistryKeyWatcher fEngineOptionsWatcher;
    bool fSaveEnginePrefsInFile = false;
    ViewSelection fStoredSelection;
    // The selection the views' corresponding words were last highlighted
    // for by ResetSelectionAfterWriting; none once anything else may have
    // changed them.
    std::optional<ViewSelection> fHighlightedFor;
    std::unique_ptr<BackgroundTranslator> fTranslator;
    bool fTranslateAllPending = false;
    int32_t fNextSentence = -1;
    int32_t fLastSentence = 0;
    bool fScrollToTranslation = false;
    // When the translator's next results are taken (kResultsPause).
    std::chrono::steady_clock::time_point fResultsDue;
    // The next sentences for the translator; its room is kept between feeds.
    std::vector<BackgroundTranslator::Sentence> fToTranslate;
    std::vector<MachineTranslation> fTaken;
    std::unique_ptr<BackgroundContextBuilder> fContextBuilder;
    int32_t fContextSentence = -1;
    ComPtr<IDispatch> fContext;
    LOGFONTA fSourceFont{};
    LOGFONTA fTranslationFont{};
    SharedFontSettingsRegistryKeyWatcher fFontWatcher;
    ViewSelection fMenuSelection;
};
