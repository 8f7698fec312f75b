// The quick translation window as the owner of its engine: the started
// engine, a new language pair or engine, and the window's own options.

#include "quickwindow/mainwindow.h"

#include "engine/enginechooserstatusbar.h"
#include "engine/engineoptionsptr.h"
#include "engine/translationjobs.h"
#include "quickwindow/mainwindoweditview.h"
#include "quickwindow/panetext.h"
#include "windowparts/attacherroralerter.h"
#include "windowparts/enginedictionarycheck.h"
#include "windowparts/errorloggingalerter.h"

// Reacts to a changed engine, language pair or options object and keeps fEngineFailed, the flag
// that makes TranslateNow return at once. GetTranslationEngine sets it when getting the engine
// throws; CurrentEngineChanged and AttachErrorAlerter clear it. A new pair or new suite objects
// first cancel the running job, then refresh the status and the pane fonts.
ComPtr<IDispatch> MainWindow::GetTranslationEngine() {
    const bool had = fSuite.HasEngine();
    try {
        ComPtr<IDispatch> engine = GetEngine();
        if (!had && engine)
            UpdateStatus();
        return engine;
    } catch (...) {
        fEngineFailed = true;
        throw;
    }
}

void MainWindow::SetLanguagePair(const std::string& pair) {
    CancelTranslation();
    SetCurrentLanguagePair(pair);
    if (fEngineFailed && fFrameCreated)
        PaneSetText(*GetTranslationPane(), u"");
    UpdateStatus();
    UpdatePaneFonts(false);
}

void MainWindow::ReplaceSuiteObjects(IDispatch* engine, IDispatch* options,
                                     IDispatch* description) {
    // The job was started with the old engine, so it is cancelled before the base class exchanges
    // the objects.
    CancelTranslation();
    TranslationEngineSuiteOwner::ReplaceSuiteObjects(engine, options, description);
    if (fEngineFailed && fFrameCreated)
        PaneSetText(*GetTranslationPane(), u"");
    UpdateStatus();
    UpdatePaneFonts(false);
}

void MainWindow::CurrentEngineChanged(const TranslationEngineInfoPtr& description) {
    if (description.IsNull())
        return;
    try {
        AdoptSuiteFor(description);
        // This does not translate by itself: it cancels the job and marks the text as pending, and
        // DoIdleTask translates after the typing pause.
        if (fFrameCreated && fActiveSource)
            OnSourceTextChanged();
        // Reached only when adopting the suite did not throw; after a failure the flag keeps its
        // value.
        fEngineFailed = false;
        if (fStatusBar)
            fStatusBar->ShowEngineChooser(fOwned ? this : nullptr, true);
        UpdatePaneFonts(false);
        UpdateStatus();
    } catch (...) {
        // The status shows what came of it.
    }
}

std::unique_ptr<PrefFile> MainWindow::CreatePrefFile() {
    return std::make_unique<SnapraPrefFile>();
}

void MainWindow::AttachErrorAlerter(IDispatch* options) {
    // The second argument is true just when these are the suite's own preferences; null options
    // give false.
    AttachWindowErrorAlerter(options, options && options == fSuite.GetPreferences().get(),
                             GetFrameHandle());
    fEngineFailed = false;
    UpdateStatus();
}
