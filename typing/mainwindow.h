#pragma once
// The typing window: a small always-on-top window with a push pin and one
// pane. On its hot key it pops up under the caret of the application the
// user works in; the user types, Enter translates, the second Enter pastes
// the translation into that application, Esc steps back. All of it runs on
// the user-interface thread; the engine's callbacks only set members, and
// the idle task shows a finished translation.

#include "engine/dravosharedengineoptionsregistrykeywatcher.h"
#include "engine/translationenginesuiteowner.h"
#include "framework/flatwordrecords.h"
#include "framework/idleowner.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/hwnd.h"
#include "typing/vovurezopreffile.h"
#include "windowparts/translatedsentence.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainWindowEditView;
class QToolButton;
class VOVUrezoApplication;

class MainWindow : public FrameWnd, public TranslationEngineSuiteOwner, public IdleOwner::Idler {
public:
    class MyComboSourceSinkProgressGuy;

    // Command ids.
    static constexpr UINT ID_ENTER = 5004;
    static constexpr UINT ID_HIDE = 5008;
    static constexpr UINT ID_TOGGLE_PIN = 5009;
    static constexpr UINT ID_CLEAR = 5012;
    static constexpr UINT kTrayIconId = 5500;
    static constexpr int kHotKeyId = 5400;
    // Engine states.
    static constexpr int kNoEngine = 0;
    static constexpr int kEngineReady = 1;
    static constexpr int kJobRunning = 2;
    // The longest source the engine is given, CR LF counting two.
    static constexpr size_t kMaxSourceLength = 1024;
    // How long a wait on another program may take.
    static constexpr int kDesktopWaitMs = 1000;

    explicit MainWindow(VOVUrezoApplication* application);
    ~MainWindow() override;

    // The program's one window, or null.
    static MainWindow* Get();
    VOVUrezoApplication* GetApplication() const { return fApplication; }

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
    std::u16string TakeSourceSlice(uint32_t consumed);
    void ShowProgress(int percent);
    void NoteJobDone() { fDone = true; }
    virtual ComPtr<IDispatch> GetTranslationEngine();
    void PostEngineState();
    int GetEngineState() const { return fEngineState; }
    const std::vector<TranslatedSentence>& GetResults() const { return fResults; }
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

    // The paste into the target application.
    void Commit();
    // False (the translation kept) when nothing could be pasted.
    bool PasteIntoWindow(HWND target, const std::u16string& text);
    // What the user is told when a paste cannot be made.
    const std::u16string& GetLastPasteProblem() const { return fPasteProblem; }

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

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void registerCommands();
    void onCreateClient();
    void updatePaneLanguage();
    void setPaneText(const std::u16string& text);
    std::u16string paneText() const;
    void selectFirstTranslatedWord();
    // The paste could not be made: the translation stays and the user is told.
    void keepTranslation(const std::u16string& text, std::u16string problem);
    void showAgainIfPinned();

    friend class MyComboSourceSinkProgressGuy;

    VOVUrezoApplication* fApplication;
    VOVUrezoPrefFile fPrefs;
    std::string fTitle;
    std::string fHelpFilePath;
    // The text members of the cycle.
    std::u16string fTranslationText;
    std::u16string fSourceText;
    std::u16string fEngineSourceText;
    std::unique_ptr<DravoSharedEngineOptionsRegistryKeyWatcher> fEngineOptionsWatcher;
    // The job's results.
    bool fCollecting = true;
    uint32_t fConsumed = 0;
    std::vector<TranslatedSentence> fResults;
    ComPtr<IDispatch> fJob;
    int fEngineState = kNoEngine;
    bool fEngineFailed = false;
    MyComboSourceSinkProgressGuy* fCallbackObject = nullptr;
    ComPtr<IDispatch> fCallbackDispatch;
    // The window's parts.
    MainWindowEditView* fEditView = nullptr;
    QToolButton* fPushPin = nullptr;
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
