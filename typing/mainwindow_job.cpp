// The typing window's side of a translation job: starting it on the
// source, cancelling it, collecting the sentences and the text the engine
// writes, the progress in the title, and the engine's state.

#include "typing/mainwindow.h"

#include "engine/translationjobs.h"
#include "framework/appbase.h"
#include "framework/lineends.h"
#include "platform/ui/qtext.h"
#include "platform/ui/sharetitle.h"
#include "windowparts/errorloggingalerter.h"

// Runs one translation at a time and gathers what it delivers. StartTranslationJob resets the old
// output and hands the CR LF source to fJob; the callbacks then append text, show progress in the
// title and finally set fDone, which the idle task picks up. PostEngineState follows each start
// and reset, so that fEngineState keeps up with the job.
void MainWindow::StartTranslationJob() {
    if (fEngineFailed)
        return;
    ResetTranslation();
    const std::u16string text = GetEngineSourceText();
    if (text.empty())
        return;
    ComPtr<IDispatch> engine = GetTranslationEngine();
    ComPtr<ErrorLoggingAlerter> alerter = MakeComObject<ErrorLoggingAlerter>(GetFrameHandle());
    TurnOffMarkupOptions(GetEnginePreferences().get());
    fJob.Start(engine.get(), this, text, alerter.get());
    PostEngineState();
}

void MainWindow::CancelTranslationJob() {
    fJob.Cancel();
}

void MainWindow::ResetTranslation() {
    CancelTranslationJob();
    fTranslationText.clear();
    // A job that ended just before the reset must not have its translation shown by the idle task.
    fDone = false;
    ShowProgress(-1);
    PostEngineState();
}

// The sentence record keeps the engine's line ends, the pane's text gets LF alone.
void MainWindow::AppendTranslation(const FlatWordRecords& words, uint32_t consumed,
                                   const std::u16string& text) {
    fJob.Record(fEngineSourceText, words, consumed, text);
    fTranslationText += MakeLfLineEnds(text);
}

void MainWindow::NoteJobDone() {
    fDone = true;
    ShowProgress(-1);
}

// A negative percent restores the plain title; 0 already counts as progress.
void MainWindow::ShowProgress(int percent) {
    const QString plain = QStringFromAnsi(fTitle);
    const QString title = percent >= 0 ? TitleWithShare(percent, plain) : plain;
    if (windowTitle() != title)
        setWindowTitle(title);
}

ComPtr<IDispatch> MainWindow::GetTranslationEngine() {
    const bool had = fSuite.HasEngine();
    try {
        ComPtr<IDispatch> engine = GetEngine();
        if (!had && engine)
            PostEngineState();
        return engine;
    } catch (...) {
        // Remembered before the exception goes on to the caller, so that later starts return
        // without trying this engine again.
        fEngineFailed = true;
        throw;
    }
}

void MainWindow::PostEngineState() {
    const int state = fJob.IsRunning()     ? kJobRunning
                      : fSuite.HasEngine() ? kEngineReady
                                           : kNoEngine;
    if (state == fEngineState)
        return;
    fEngineState = state;
    if (fFrameCreated)
        AppBase::PostKickIdle();
}
