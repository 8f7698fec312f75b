#pragma once
// The typing window: a small always-on-top window with a push pin and one
// pane. On its hot key it pops up under the caret of the application the
// user works in; the user types, Enter translates, the second Enter pastes
// the translation into that application, Esc steps back. All of it runs on
// the user-interface thread; the engine's callbacks only set members, and
// the idle task shows a finished translation.

#include "engine/alertingenginesuiteowner.h"
#include "engine/dravosharedengineoptionsregistrykeywatcher.h"
#include "framework/flatwordrecords.h"
#include "framework/idleowner.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/hwnd.h"
#include "typing/vovurezopreffile.h"
#include "windowparts/mycombosourcesinkprogressguy.h"
#include "windowparts/translatedsentence.h"
#include "windowparts/windowtranslationjob.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IconBar;
class MainWindowEditView;
class MainWindowView;
class QMenu;
class VOVUrezoApplication;

class MainWindow : public FrameWnd,
                   public AlertingEngineSuiteOwner,
                   public IdleOwner::Idler,
                   public TranslationJobWindow {
public:
    using MyComboSourceSinkProgressGuy = ::MyComboSourceSinkProgressGuy;

    // Command ids.
    static constexpr UINT ID_ABOUT = 5001;
    static constexpr UINT ID_ENTER = 5004;
    static constexpr UINT ID_EDIT_MENU = 5006;
    static constexpr UINT ID_HIDE = 5008;
    static constexpr UINT ID_TOGGLE_PIN = 5009;
    static constexpr UINT ID_TRAY_ICON = 5010;
    static constexpr UINT ID_CLEAR = 5012;
    static constexpr UINT ID_SHARED_SETTINGS = 5014;
    static constexpr UINT ID_CHOOSE_ENGINE = 5015;
    static constexpr UINT ID_RESIDENT = 5016;
    static constexpr UINT ID_TRAY_MENU = 5501;
    static constexpr UINT kTrayIconId = 5500;
    static constexpr int kHotKeyId = 5400;
    // Engine states.
    static constexpr int kNoEngine = 0;
    static constexpr int kEngineReady = 1;
    static constexpr int kJobRunning = 2;
    // The longest source the engine is given, CR LF counting two.
    static constexpr size_t kMaxSourceLength = 1024;
    // The caption's icon, close button and margins beside the title.
    static constexpr int kCaptionButtonsWidth = 110;
    // How long a wait on another program may take.
    static constexpr int kDesktopWaitMs = 1000;

    explicit MainWindow(VOVUrezoApplication* application);
    ~MainWindow() override;

    // The program's one window, or null.
    static MainWindow* Get();
    VOVUrezoApplication* GetApplication() const { return fApplication; }
    // The object the shown window holds the program by; null: a new one
    // is taken when the window shows.
    void SetApplication(VOVUrezoApplication* application);

    // The window itself, hidden; a second call makes it anew.
    bool CreateFrameWindow(HWND parent);
    bool HasFrameWindow() const { return fFrameCreated; }
    HWND GetFrameHandle() const;
    // Pin, layout, tray icon and hot key from the preferences.
    void ApplyPreferences();
    // False when the key cannot be had (another program holds it).
    bool RegisterPopupHotKey();
    bool IsHotKeyRegistered() const { return fHotKeyCode != 0; }
    void SavePosition();
    bool IsPinned() const;
    void SetPinned(bool pinned);
    void TogglePin() { SetPinned(!IsPinned()); }
    // Without force a pinned window stays.
    void HideUnlessPinned(bool force);
    void Select();

    // The translate and commit cycle.
    void SetSourceText(const std::u16string& text);
    std::u16string GetSourceText();
    std::u16string GetEngineSourceText();
    std::u16string GetTranslatedText();
    void SetFinished(bool finished);
    bool IsFinished() const { return fFinished; }
    bool IsRunning() const { return fRunning; }
    bool HasText();
    void OnEnter();
    void Clear();
    void OnSourceEdited();
    bool DoIdleWork() override { return DoIdleTask(); }
    bool DoIdleTask();
    virtual void SetLanguagePair(const std::string& pair);

    // The translation job.
    void StartTranslationJob();
    void CancelTranslationJob();
    void ResetTranslation();
    void AppendTranslation(const FlatWordRecords& words, uint32_t consumed,
                           const std::u16string& text);
    void ShowProgress(int percent);
    // The job's callbacks: the translation goes into the pane, the progress
    // into the title every 0.1 seconds.
    void TakeJobTranslation(const FlatWordRecords& words, uint32_t consumed,
                            const std::u16string& text) override {
        AppendTranslation(words, consumed, text);
    }
    float JobProgressInterval() const override { return 0.1f; }
    void NoteJobProgress(int percent) override { ShowProgress(percent); }
    void NoteJobDone() override;
    virtual ComPtr<IDispatch> GetTranslationEngine();
    void PostEngineState();
    int GetEngineState() const { return fEngineState; }
    const std::vector<TranslatedSentence>& GetResults() const { return fJob.Sentences(); }
    // The word of the translation at pane offset `offset`: [start, end).
    std::optional<std::pair<size_t, size_t>> WordRangeAt(size_t offset);

    // The pop-up at the caret.
    void OnHotKey();
    HWND FindTargetWindow();
    bool PlaceAtCaret();
    void OnEscape();
    // Fits the window to the pane's text; `keepZOrder` leaves it where it
    // is among the windows.
    void FitToText(bool keepZOrder);
    QSize MeasureText();
    // The width at which the caption shows the whole title.
    int CaptionWidth() const;

    // The paste into the target application.
    void Commit();
    // False (the translation kept) when nothing could be pasted.
    bool PasteIntoWindow(HWND target, const std::u16string& text);
    // What the user is told when a paste cannot be made.
    const std::u16string& GetLastPasteProblem() const { return fPasteProblem; }

    // The icon bar, the menus and the notification icon.
    IconBar* GetIconBar() const { return fIconBar; }
    MainWindowView* GetView() const { return fView; }
    // Shows submenu 0 of the menu resource in the UI language at `point`.
    void ShowMenuResource(int menu, const QPoint& point);
    // Submenu 0 of `menu`, its engine pairs filled in, at `point`.
    void ShowPopupMenu(const QPoint& point, QMenu& menu);
    virtual void UpdateEngineChooserButton();
    // A press on the notification icon (513 left, 516 right).
    void OnTrayNotify(UINT mouseMessage);
    void ShowTrayMenu();
    bool IsResident() { return fPrefs.GetLongOr("Resident", 0) != 0; }
    void ToggleResident();
    void RestoreSavedPosition();
    // While the settings sheet is open the notification icon does nothing.
    void SetDialogOpen(bool open) { fDialogOpen = open; }

    MainWindowEditView* GetEditView() const { return fEditView; }
    std::string GetWindowTitle() const { return fTitle; }
    void SetWindowTitle(const std::string& title);
    const std::string& GetHelpFilePath() const { return fHelpFilePath; }
    void SetHelpFilePath(const std::string& path) { fHelpFilePath = path; }
    RECT GetWindowRectangle() const;
    void SetWindowRectangle(const RECT& rectangle);
    VOVUrezoPrefFile& Prefs() { return fPrefs; }

    // The engine suite's hooks.
    std::unique_ptr<PrefFile> CreatePrefFile() override;
    void AttachErrorAlerter(IDispatch* options) override;
    bool EditEngineOptions(const TranslationEngineInfoPtr& description, IDispatch* options,
                           HWND parent) override;
    void SaveEngineConfiguration(bool locally, const TranslationEngineInfoPtr& description,
                                 IDispatch* options) override;
    void SetStoreEngineConfigurationLocally(bool locally) override;
    // A new pair's engine is taken at once: the next translation is its.
    void CurrentEngineChanged(const TranslationEngineInfoPtr& description) override;

    // Options: the settings sheet (start page -1: where it was left) and
    // the engine's options editor.
    static constexpr UINT ID_SETTINGS = 5002;
    static constexpr UINT ID_ENGINE_OPTIONS = 5003;
    static constexpr UINT ID_HOTKEY_SETTINGS = 5013;
    void OpenSettingsSheet(int startPage);
    void OnEditEngineOptionsCommand();
    bool IsSettingsSheetOpen() const { return fDialogOpen; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    // Disabled items go; the Enter item says what Enter does now.
    void OnInitMenuPopup(QMenu* popup) override;

private:
    void registerCommands();
    void registerOptionCommands();
    std::u16string engineOptionsTitle();
    void registerMenuCommands();
    void addTrayIcon();
    void onCreateClient();
    void updatePaneLanguage();
    void setPaneText(const std::u16string& text);
    std::u16string paneText() const;
    void selectFirstTranslatedWord();
    // The paste could not be made: the translation stays and the user is told.
    void keepTranslation(const std::u16string& text, std::u16string problem);
    void showAgainIfPinned();

    VOVUrezoApplication* fApplication;
    // Made for the program's object: shown, it holds the program.
    bool fKeepsProgram;
    VOVUrezoPrefFile fPrefs;
    std::string fTitle;
    std::string fHelpFilePath;
    // The text members of the cycle.
    std::u16string fTranslationText;
    std::u16string fSourceText;
    std::u16string fEngineSourceText;
    std::unique_ptr<DravoSharedEngineOptionsRegistryKeyWatcher> fEngineOptionsWatcher;
    // The job's results.
    WindowTranslationJob fJob;
    int fEngineState = kNoEngine;
    bool fEngineFailed = false;
    // The window's parts.
    MainWindowView* fView = nullptr;
    MainWindowEditView* fEditView = nullptr;
    IconBar* fIconBar = nullptr;
    bool fDialogOpen = false;
    bool fFrameCreated = false;
    bool fDone = false;
    bool fRunning = false;
    bool fFinished = false;
    bool fHoldsApplication = false;
    // While a message of the window is up, the window does not hide.
    bool fModalOperation = false;
    UINT fHotKeyCode = 0;
    UINT fHotKeyModifiers = 0;
    std::u16string fSourceLanguage;
    std::u16string fTargetLanguage;
    std::u16string fPasteProblem;
};
