#pragma once
// The quick translation window: the source pane and the translation pane
// (side by side or one above the other, or the translation alone), the
// status bar with the engine chooser, the window's engine, its preferences,
// and the sentences of the current translation. The text in the source pane
// is translated a moment after the user stops typing, or at once when it
// comes from outside; the sentence and word at either pane's selection are
// underlined in both.
//
// Made owned, for the program's own use (its settings live in the
// preference file, its position is kept, it keeps the program alive while
// shown), or not owned, for an automation client (settings in memory only,
// the client's rectangle and engine).

#include "engine/alertingenginesuiteowner.h"
#include "engine/dravosharedengineoptionsregistrykeywatcher.h"
#include "framework/flatwordrecords.h"
#include "framework/idleowner.h"
#include "framework/registrykeywatcherhelper.h"
#include "framework/unicodemenu.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/hwnd.h"
#include "quickwindow/correspondence.h"
#include "quickwindow/hoverwndowner.h"
#include "quickwindow/snaprapreffile.h"
#include "quickwindow/ztdictbrowserlighthelper.h"
#include "windowparts/mycombosourcesinkprogressguy.h"
#include "windowparts/translatedsentence.h"
#include "windowparts/windowtranslationjob.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EngineChooserStatusBar;
class MainWindowEditView;
class QMenu;
class QMimeData;
class AlternatesList;
class QSplitter;
class SnapraApplication;

class MainWindow : public FrameWnd,
                   public AlertingEngineSuiteOwner,
                   public HoverWndOwner,
                   public IdleOwner::Idler,
                   public TranslationJobWindow {
public:
    using MyComboSourceSinkProgressGuy = ::MyComboSourceSinkProgressGuy;

    // Command ids of the window.
    static constexpr UINT ID_RESIDENT = 80;
    static constexpr UINT ID_OPTIONS = 5001;
    static constexpr UINT ID_TRANSLATION_OPTIONS = 5002;
    static constexpr UINT ID_TRANSLATE = 5003;
    static constexpr UINT ID_LOOKUP = 5004;
    static constexpr UINT ID_TOGGLE_PIN = 5007;
    static constexpr UINT ID_NO_TRAY_ICON = 5008;
    static constexpr UINT ID_HIDE = 5009;
    static constexpr UINT ID_HOTKEY_OPTIONS = 5011;
    static constexpr UINT ID_SHARED_OPTIONS = 5012;
    static constexpr UINT ID_CLEAR_ALL = 5013;
    static constexpr UINT ID_SHOW_CONTEXT_MENU = 5014;
    static constexpr UINT ID_TRAY_MENU = 5501;
    static constexpr UINT kTrayIconId = 5500;
    static constexpr UINT ID_STATUS_PANE = 23402;
    static constexpr UINT ID_ENGINE_PANE = 23401;
    // Status values.
    static constexpr LONG kNoEngine = 0;
    static constexpr LONG kIdle = 1;
    static constexpr LONG kTranslating = 2;

    MainWindow(SnapraApplication* application, bool owned);
    ~MainWindow() override;

    // The program's one window, or null.
    static MainWindow* Get();

    bool IsOwned() const { return fOwned; }
    SnapraApplication* GetApplication() const { return fApplication; }
    // The object that made the window goes; another may take its place.
    void SetApplication(SnapraApplication* application);

    // Frame window: its panes, status bar and settings; `parent` owns it
    // (null: top-level). A second call first tears the first one down.
    bool CreateFrameWindow(HWND parent);
    void DestroyFrameWindow();
    bool HasFrameWindow() const { return fFrameCreated; }
    HWND GetFrameHandle() const;
    HWND GetParentHandle() const { return fParentWindow; }

    void ShowWindowNormal();
    void BringToFront();
    // The close box, Exit and Quit: hidden, never destroyed; the position
    // of an owned window is kept.
    void OnClose();
    void CloseWindow();

    // Display settings (after the options, automation puts and the
    // window's creation).
    void ApplyDisplaySettings();
    void UpdateMenuBar();
    // The hot key of the preferences; one the desktop refuses is reported
    // (once per key) and not kept as registered.
    void RegisterTranslateHotKey();
    bool HasHotKey() const { return fHotKeyVirtualKey != 0; }
    // Joins or leaves the desktop's clipboard notices by SrcFromClipboard;
    // the source pane is read-only while observing or locked.
    void UpdateClipboardObserver();
    bool IsObservingClipboard() const { return fInClipboardChain; }

    // Capture from other programs.
    enum class GrabResult { Taken, Refused, NoGrabber, Failed };
    void OnHotKey();
    // The frontmost application's selection through the grabber becomes
    // the source (not while the source may not change).
    GrabResult GrabFrontmostSelection();
    // Near the caret of the application the text came from, unless pinned.
    void MoveNearCaret(bool move);
    HWND FindTargetWindow();
    // A clipboard change while observing it.
    void OnDrawClipboard();
    std::u16string ReadClipboardText();
    // Text dropped on the frame outside the panes becomes the source; false
    // when there is none or the source may not change.
    bool TakeDroppedText(const QMimeData& data);
    // Neither locked by automation nor observing the clipboard.
    bool IsSourceInputAllowed();

    // The source text: from outside (automation, drops, capture), in the
    // pane's form and in the engine's.
    void SetSourceText(const std::u16string& text);
    std::u16string GetSourceText();
    std::u16string GetEngineSourceText();
    std::u16string GetTranslatedText();
    void OnSourceTextChanged();

    // The translation cycle.
    bool DoIdleWork() override {
        CheckHover();
        return DoIdleTask();
    }
    bool DoIdleTask();
    void TranslateNow();
    // Translate, and nothing stays due.
    void TranslateAtOnce();
    void CancelTranslation();
    bool IsTranslationPending() const { return fTranslationPending; }
    bool IsTranslating() const { return fTranslation.IsRunning(); }
    // The clock of the typing pause (tests).
    void SetClock(std::function<DWORD()> clock) { fClock = std::move(clock); }
    LONG GetStatus() const { return fStatus; }
    void UpdateStatus();
    void SetStatus(LONG status);
    // "Idle", "Translating...", ... as the status pane shows it.
    QString GetStatusText() const;
    bool HasEngineFailed() const { return fEngineFailed; }

    // Sentences and correspondence.
    void AppendTranslatedSentence(const FlatWordRecords& words, uint32_t consumed,
                                  const std::u16string& translation);
    const std::vector<TranslatedSentence>& GetSentences() const { return fTranslation.Sentences(); }
    CorrespondenceFinder MakeCorrespondenceFinder();
    // `pane` is the source or the translation pane; -1: its selection start.
    bool FindCorrespondence(Correspondence& result, MainWindowEditView* pane, int64_t offset);
    bool IsWordCorrespondenceEnabled() const { return fWordCorrespondenceEnabled; }
    void SetWordCorrespondenceEnabled(bool on) { fWordCorrespondenceEnabled = on; }

    // Panes: the source pane and the translation pane in use (the
    // translation-only pane while it shows).
    MainWindowEditView* GetSourcePane() const { return fActiveSource; }
    MainWindowEditView* GetTranslationPane() const;
    QSplitter* GetActiveSplitter() const { return fActiveSplitter; }
    EngineChooserStatusBar* GetStatusBar() const { return fStatusBar; }
    void UpdatePaneFonts(bool force);

    // Display settings: an owned window keeps them in its preference file.
    bool GetSrcFromClipboard();
    void SetSrcFromClipboard(bool on);
    bool GetShowStatusBar();
    void SetShowStatusBar(bool on);
    bool GetTranslationPaneOnly();
    void SetTranslationPaneOnly(bool on);
    bool GetShowMenuBar();
    void SetShowMenuBar(bool on);
    bool GetAppFloats();
    void SetAppFloats(bool on);
    bool GetUseSplitterHandV();
    bool GetAutoResizeCommand();
    bool GetShowContextMenu() const { return fShowContextMenu; }
    void SetShowContextMenu(bool on) { fShowContextMenu = on; }
    bool GetShowSysMenu() const { return fShowSysMenu; }
    void SetShowSysMenu(bool on) { fShowSysMenu = on; }
    bool GetSourceInputLocked() const { return fSourceInputLocked; }
    void SetSourceInputLocked(bool on) { fSourceInputLocked = on; }
    RECT GetWindowRectangle();
    void SetWindowRectangle(const RECT& rectangle);
    std::string GetWindowTitle();
    void SetWindowTitle(const std::string& title);
    const std::string& GetHelpFilePath() const { return fHelpFilePath; }
    void SetHelpFilePath(const std::string& path) { fHelpFilePath = path; }
    SnapraPrefFile& Prefs() { return fPrefs; }

    // The engine.
    virtual void SetLanguagePair(const std::string& pair);
    virtual ComPtr<IDispatch> GetTranslationEngine();
    void ReplaceSuiteObjects(IDispatch* engine, IDispatch* options,
                             IDispatch* description) override;
    void CurrentEngineChanged(const TranslationEngineInfoPtr& description) override;
    std::unique_ptr<PrefFile> CreatePrefFile() override;
    void AttachErrorAlerter(IDispatch* options) override;
    bool EditEngineOptions(const TranslationEngineInfoPtr& description, IDispatch* options,
                           HWND parent) override;
    // Only an owned window saves; the source is then translated again.
    void SaveEngineConfiguration(bool locally, const TranslationEngineInfoPtr& description,
                                 IDispatch* options) override;
    void SetStoreEngineConfigurationLocally(bool locally) override;
    // The engine's options editor (at `panel` when given) over `owner`
    // (null: the program's main window); saved when confirmed.
    void OpenEngineOptions(const std::u16string& panel, HWND owner);

    // The options sheet at `page` (-1: where it was left); the settings
    // apply after OK.
    void OpenOptionsSheet(int page);
    bool IsOptionsDialogOpen() const { return fOptionsDialogOpen; }

    // Commands and menus.
    QString MessageStringOf(UINT id) override;
    QString ToolTipTextOf(UINT id) override;
    // The panes' context menu at a screen point.
    void OnShowContextMenu(const QPoint& point);
    QMenu* GetContextMenu() const { return fContextMenu; }
    // Builds the context menu as it opens (tests look at it).
    std::unique_ptr<QMenu> MakeContextMenu();
    void OnClearAll();
    void SaveAs();
    void SaveTo(const std::string& path);
    void OnAbout();
    void OnResident();
    // A press on the tray icon (its mouse message), and the icon's menu.
    void OnTrayNotify(UINT mouseMessage);
    void OnTrayMenu();
    // Whether the program starts when the user logs on.
    static bool IsResidentAtLogOn();

    // Word commands: dictionary look-up, adding to a user dictionary and
    // the alternatives of a word.
    static constexpr UINT ID_DICTIONARY_OPTIONS = 5005;
    static constexpr UINT ID_ADD_WORD_FIRST = 5100;
    static constexpr UINT ID_ADD_WORD_LAST = 5199;
    static constexpr UINT ID_ALTERNATIVE_FIRST = 5300;
    static constexpr UINT ID_ALTERNATIVE_LAST = 5399;
    // The focused pane's selection or, without one, the word at its caret,
    // and the word's record (sentence index -1: none).
    std::u16string GetCurrentWord(Correspondence& record);
    bool IsLookupAvailable();
    void OnLookup();
    bool IsAddWordSupported();
    void OnAddWord(UINT id);
    void AddWordToUserDictionary(const std::u16string& word, const std::u16string& translatedWord,
                                 const std::u16string& sourceDictionary,
                                 const std::u16string& userDictionary,
                                 const std::u16string& partOfSpeech);
    void OnDictionaryOptions();
    const std::vector<std::u16string>& GetUserDictionaries() const { return fUserDictionaries; }
    CZtDictBrowserLightHelper& GetLookupHelper() { return fLookupHelper; }
    // The alternatives of the word at the focused pane's selection, each
    // once, in the engine's order; kept as the last look-up.
    std::vector<std::u16string> GetAlternatives();
    void AppendAlternativesMenu(QMenu& menu);
    // The look-up item and the alternatives, at the end of the context menu.
    void AppendWordItems(QMenu& menu);
    // The menu bar's Edit menu (Translation menu without automatic
    // translation) gains the look-up item the first time it opens.
    void OfferLookupIn(QMenu& popup);
    UnicodeMenu* GetAlternativesMenu() const { return fAlternativesMenu; }
    void OnChooseAlternative(UINT id);
    // The hover tip: the alternatives of the translated word under the
    // pointer, while the window is in front.
    bool ShouldShow() override;
    bool GetHoverInfo(const QPoint& point, QRect& rect, QFont& font,
                      std::vector<std::u16string>& lines) override;
    DWORD GetHoverDelay() override { return 750; }

protected:
    void OnInitMenuPopup(QMenu* popup) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    // Text dropped on the frame outside the panes.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void registerCommands();
    void registerOptionCommands();
    std::u16string engineOptionsTitle();
    void registerWordCommands();
    void appendLookupItem(QMenu& menu);
    // The alternatives the engine gives the word of `record`, each once;
    // null (and nothing listed) when it gives none.
    std::shared_ptr<AlternatesList> alternativesOf(const Correspondence& record,
                                                   std::vector<std::u16string>& texts,
                                                   std::vector<ULONG>& numbers);
    MainWindowEditView* focusedPane() const;
    bool onCreate();
    void onCreateClient();
    void makeSplitters();
    void placeWindow(const RECT& place);
    RECT placement() const;
    void showTranslationOnly(bool only);
    void equalizeSplitter();
    void applyFloating();
    // Sets a window flag without the hiding and showing this takes counting
    // as the user's.
    void ChangeWindowFlag(Qt::WindowType flag, bool on);
    void updateSourceReadOnly();
    // Gives up the hot key and the clipboard notices.
    void leaveDesktop();
    void onShown(bool shown);
    void reportStartFailure();
    DWORD now() const;
    DWORD HoverNow() override { return now(); }
    void CheckHoverAfter(DWORD milliseconds) override;
    bool cachedPref(const char* name, bool fallback, bool& cache);
    void storePref(const char* name, bool value, bool& cache);

    // The job's callbacks: the sentences go into the panes, no progress is
    // asked for, and a failure to take one is shown once the engine's call
    // has returned and stops automatic translation.
    void TakeJobTranslation(const FlatWordRecords& words, uint32_t consumed,
                            const std::u16string& text) override;
    float JobProgressInterval() const override { return -1.0f; }
    void NoteJobDone() override;
    void NoteJobCallbackFailure() override;
    // The sentences the job brought since they were last shown, recorded
    // and added to the translation pane in one edit.
    void showArrivedSentences();

    // Settings.
    bool fSrcFromClipboard = false;
    bool fShowStatusBar = false;
    bool fTranslationPaneOnly = false;
    bool fShowMenuBar = false;
    bool fAppFloats = false;
    bool fUseSplitterHandV = false;
    DWORD fTickCount = 750;
    bool fAutoResizeCommand = false;
    std::string fWindowTitle;
    RECT fEmbeddedRect{0, 0, 0, 0};
    // The source text in the pane's form and in the engine's.
    std::u16string fSourceText;
    std::u16string fEngineSourceText;
    std::unique_ptr<DravoSharedEngineOptionsRegistryKeyWatcher> fEngineOptionsWatcher;
    bool fWordCorrespondenceEnabled;
    // The running job and the sentences it brought.
    WindowTranslationJob fTranslation;
    // Sentences of the job not shown yet. Each comes in a turn of the event
    // loop of its own, and showing each at once would paint the pane after
    // every one: a burst is shown together a moment after its first came,
    // or as the job ends.
    struct ArrivedSentence {
        FlatWordRecords words;
        uint32_t consumed;
        std::u16string translation;
    };
    std::vector<ArrivedSentence> fArrivedSentences;
    QTimer fShowArrivedTimer;
    LONG fStatus = kNoEngine;
    std::string fSourceLanguage;
    std::string fTargetLanguage;
    SharedFontSettingsRegistryKeyWatcher fFontWatcher;
    // The panes of both layouts, the pair in use and the translation alone.
    MainWindowEditView* fHVSource = nullptr;
    MainWindowEditView* fHVTranslation = nullptr;
    MainWindowEditView* fStackedSource = nullptr;
    MainWindowEditView* fStackedTranslation = nullptr;
    MainWindowEditView* fActiveSource = nullptr;
    MainWindowEditView* fActiveTranslation = nullptr;
    MainWindowEditView* fTranslationOnly = nullptr;
    EngineChooserStatusBar* fStatusBar = nullptr;
    QSplitter* fSideBySide = nullptr;
    QSplitter* fStacked = nullptr;
    QSplitter* fActiveSplitter = nullptr;
    bool fTranslationPending = false;
    bool fJobDone = false;
    DWORD fLastChangeTime = 0;
    QPointer<QMenu> fContextMenu;
    SnapraApplication* fApplication;
    bool fOwned;
    bool fShowContextMenu;
    bool fShowSysMenu = true;
    bool fSourceInputLocked = false;
    bool fOptionsDialogOpen = false;
    bool fInClipboardChain = false;
    WORD fHotKeyVirtualKey = 0;
    WORD fHotKeyModifiers = 0;
    // The stored key the desktop last refused, already reported.
    DWORD fRefusedHotKey = 0;
    std::string fHelpFilePath;
    SnapraPrefFile fPrefs;
    // Finding or starting the engine failed: nothing translates until the
    // engine settings change.
    bool fEngineFailed = false;
    bool fFrameCreated = false;
    bool fHoldsApplication = false;
    bool fChangingFlags = false;
    HWND fParentWindow = nullptr;
    std::function<DWORD()> fClock;
    // Word commands.
    CZtDictBrowserLightHelper fLookupHelper;
    std::vector<std::u16string> fUserDictionaries;
    Correspondence fLastLookup;
    std::u16string fLastLookupSentence;
    std::shared_ptr<AlternatesList> fLastAlternates;
    std::vector<ULONG> fLastAlternativeNumbers;
    QPointer<UnicodeMenu> fAlternativesMenu;
};
