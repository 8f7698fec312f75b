// The quick translation window's translation cycle: the source text and its
// two forms, the typing pause, starting and cancelling the engine's job, the
// sentences the job brings, and the status.

#include "quickwindow/mainwindow.h"

#include "engine/translationjobs.h"
#include "framework/alerts.h"
#include "framework/appbase.h"
#include "framework/lineends.h"
#include "framework/localizedtext.h"
#include "framework/reportstandardexception.h"
#include "platform/com/hresultexception.h"
#include "platform/win/threadhandover.h"
#include "quickwindow/mainwindoweditview.h"
#include "quickwindow/panetext.h"
#include "windowparts/errorloggingalerter.h"

#include <QCoreApplication>

#include <cwctype>

namespace {

// Control characters go, all but the line ends and TAB; the line ends
// become LF.
std::u16string paneFormOf(const std::u16string& text) {
    std::u16string kept;
    // Characters are only dropped in the loop, so the input's length is enough room.
    kept.reserve(text.size());
    for (char16_t c : text) {
        // The letter a, a bell character, b, CR and LF keep all but the bell here, and the call
        // below then leaves a, b and LF.
        if (c == u'\r' || c == u'\n' || c == u'\t' || !std::iswcntrl(wint_t(c)))
            kept += c;
    }
    return MakeLfLineEnds(kept);
}

} // namespace

// Keeps the text in two forms, with LF for the pane and CR LF for the engine, and marks it for
// translation. Text equal to the current one changes nothing and starts no job. Before the frame
// exists only the two stored forms are set.
void MainWindow::SetSourceText(const std::u16string& text) {
    if (text == GetSourceText())
        return;
    fSourceText = paneFormOf(text);
    fEngineSourceText = MakeCrLfLineEnds(fSourceText);
    if (fFrameCreated) {
        // A copy is needed because setting the pane leads to OnSourceTextChanged, which clears
        // fSourceText while the pane is still being filled.
        const std::u16string kept = fSourceText;
        PaneSetText(*fActiveSource, kept);
        PaneSetText(*GetTranslationPane(), u"");
        // The pane's change notice emptied the cache.
        fSourceText = kept;
        fEngineSourceText = MakeCrLfLineEnds(kept);
        fActiveSource->GetUndoHandler().Commit();
    }
    fTranslationPending = true;
    // Zero tells DoIdleTask to skip the typing pause, as this text was not typed. It has to be set
    // after the pane, whose change notice stores the current time here.
    fLastChangeTime = 0;
    AppBase::PostKickIdle();
}

std::u16string MainWindow::GetSourceText() {
    // An empty cache means not read yet, so the pane is read on demand and both forms are filled
    // together. For an empty pane the read is simply repeated at the next call.
    if (fSourceText.empty() && fFrameCreated && fActiveSource) {
        fSourceText = PaneGetText(*fActiveSource, 0, -1);
        fEngineSourceText = MakeCrLfLineEnds(fSourceText);
    }
    return fSourceText;
}

std::u16string MainWindow::GetEngineSourceText() {
    // Called for its side effect: it fills fEngineSourceText too when the cache is empty.
    GetSourceText();
    return fEngineSourceText;
}

std::u16string MainWindow::GetTranslatedText() {
    if (!fFrameCreated)
        return {};
    return PaneGetText(*GetTranslationPane(), 0, -1);
}

// Drops the stored forms instead of reading the pane at each change; GetSourceText reads it when
// next asked. The job and the recorded sentences belong to the old text, so both go, and the time
// stamp restarts the typing pause.
void MainWindow::OnSourceTextChanged() {
    fTranslationPending = true;
    fSourceText.clear();
    fEngineSourceText.clear();
    fLastChangeTime = now();
    CancelTranslation();
    fTranslation.Sentences().clear();
}

// Handles at most one watcher's change per call and returns true after it; the translation steps
// end in false. A changed engine configuration comes first, so a translation does not start with
// the old one.
bool MainWindow::DoIdleTask() {
    if (fEngineOptionsWatcher->TakeChange()) {
        try {
            ReloadEngineConfiguration();
        } catch (...) {
            fEngineFailed = true;
        }
        return true;
    }
    if (fFontWatcher.TakeChange()) {
        UpdatePaneFonts(true);
        return true;
    }
    // NoteJobDone merely sets this flag, so the finished job is cleared away here, outside its own
    // callback.
    if (fJobDone) {
        fJobDone = false;
        CancelTranslation();
    }
    // A window with fOwned false translates by itself whatever the preference says.
    const bool automatic = !fOwned || fPrefs.GetBoolOr("AutoTranslate", true);
    if (!automatic || !fTranslationPending)
        return false;
    // Unsigned: the pause is measured right across the tick counter's wrap.
    const DWORD waited = now() - fLastChangeTime;
    // With a change at tick 0xFFFFFFF0 and the time now 0x10, waited is 32. For a pause of 500 the
    // idle task is asked for again after 468 ticks.
    if (fLastChangeTime != 0 && waited < fTickCount) {
        AppBase::PostKickIdleAfter(UINT(fTickCount - waited));
        return false;
    }
    try {
        TranslateNow();
        // Not reached when the start throws. The text then stays pending, but reportStartFailure
        // sets fEngineFailed, so the next pass returns from TranslateNow at once and clears it
        // without a second report.
        fTranslationPending = false;
    } catch (...) {
        reportStartFailure();
    }
    return false;
}

void MainWindow::reportStartFailure() {
    ReportStandardException();
    fEngineFailed = true;
    UpdateStatus();
}

void MainWindow::TranslateNow() {
    if (fEngineFailed)
        return;
    // The old job ends before the pane is emptied, so its sentences cannot land in the cleared
    // pane.
    CancelTranslation();
    if (fFrameCreated)
        PaneSetText(*GetTranslationPane(), u"");
    const std::u16string text = GetEngineSourceText();
    if (text.empty())
        return;
    // May throw after setting fEngineFailed. DoIdleTask reports the exception, while
    // TranslateAtOnce passes it on to its caller.
    ComPtr<IDispatch> engine = GetTranslationEngine();
    ComPtr<ErrorLoggingAlerter> alerter = MakeComObject<ErrorLoggingAlerter>(GetFrameHandle());
    ComPtr<IDispatch> options = GetEnginePreferences();
    TurnOffMarkupOptions(options.get());
    fTranslation.Start(engine.get(), this, text, alerter.get());
    UpdateStatus();
}

void MainWindow::TranslateAtOnce() {
    TranslateNow();
    fTranslationPending = false;
}

void MainWindow::CancelTranslation() {
    // The job is stopped before the queue is emptied, so a sentence that arrives during the
    // cancelling is dropped as well.
    fTranslation.Cancel();
    fShowArrivedTimer.stop();
    fArrivedSentences.clear();
    if (fStatus == kTranslating)
        UpdateStatus();
}

// Shows the sentence at once, along with those still queued, whereas TakeJobTranslation leaves its
// sentences to the timer.
void MainWindow::AppendTranslatedSentence(const FlatWordRecords& words, uint32_t consumed,
                                          const std::u16string& translation) {
    fArrivedSentences.push_back({words, consumed, translation});
    showArrivedSentences();
}

CorrespondenceFinder MainWindow::MakeCorrespondenceFinder() {
    // Both texts come from the panes as they stand now; a pane that does not exist counts as empty
    // text.
    std::u16string source = fActiveSource ? PaneGetText(*fActiveSource, 0, -1) : u"";
    MainWindowEditView* translationPane = GetTranslationPane();
    std::u16string translation = translationPane ? PaneGetText(*translationPane, 0, -1) : u"";
    return CorrespondenceFinder(fTranslation.Sentences(), std::move(source),
                                std::move(translation));
}

bool MainWindow::FindCorrespondence(Correspondence& result, MainWindowEditView* pane,
                                    int64_t offset) {
    // Only the active source pane and the current translation pane match the recorded sentences,
    // so a pane of the hidden layout finds nothing. A negative offset stands for the start of the
    // selection.
    if (!pane || (pane != fActiveSource && pane != GetTranslationPane()))
        return false;
    if (offset < 0)
        offset = int64_t(pane->GetSelectionStart());
    return MakeCorrespondenceFinder().Find(result, pane == fActiveSource, uint32_t(offset));
}

void MainWindow::UpdateStatus() {
    if (fTranslation.IsRunning())
        SetStatus(kTranslating);
    else
        SetStatus(fSuite.HasEngine() ? kIdle : kNoEngine);
}

void MainWindow::SetStatus(LONG status) {
    if (status == fStatus)
        return;
    fStatus = status;
    AppBase::PostKickIdle();
}

QString MainWindow::GetStatusText() const {
    // A failure is shown as an error over both idle and translating, but a missing engine keeps
    // its own text.
    if (fEngineFailed && fStatus != kNoEngine)
        return QString::fromStdU16String(ByUILanguageW("Error", "エラー", "Error"));
    switch (fStatus) {
    case kIdle:
        return QString::fromStdU16String(ByUILanguageW("Idle", "待機中", "Inactivo"));
    case kTranslating:
        return QString::fromStdU16String(
            ByUILanguageW("Translating...", "翻訳中...", "Traduciendo..."));
    default:
        return QString::fromStdU16String(ByUILanguageW(
            "No Translation Engine", "翻訳エンジンアンロード", "No hay máquina de traducción"));
    }
}

void MainWindow::TakeJobTranslation(const FlatWordRecords& words, uint32_t consumed,
                                    const std::u16string& text) {
    fArrivedSentences.push_back({words, consumed, text});
    // A timer already running is not restarted, so a steady stream of sentences cannot keep
    // putting off their display.
    if (!fShowArrivedTimer.isActive())
        fShowArrivedTimer.start();
}

void MainWindow::NoteJobDone() {
    // The queue is shown before the flag is set, because the idle task answers the flag with
    // CancelTranslation, which throws away what is still queued.
    showArrivedSentences();
    fJobDone = true;
}

void MainWindow::showArrivedSentences() {
    fShowArrivedTimer.stop();
    std::vector<ArrivedSentence> arrived;
    // The queue is emptied by the swap before the work starts, so no sentence is shown twice even
    // if recording one throws.
    arrived.swap(fArrivedSentences);
    std::u16string shown;
    try {
        for (const ArrivedSentence& sentence : arrived) {
            // The consumed count is recorded against the engine's form of the text, the one the
            // job was started with. A change of the source clears that form but also cancels the
            // job and empties the queue.
            fTranslation.Record(fEngineSourceText, sentence.words, sentence.consumed,
                                sentence.translation);
            shown += MakeLfLineEnds(sentence.translation);
        }
        if (fFrameCreated && !shown.empty())
            PaneAppendText(*GetTranslationPane(), shown);
    } catch (...) {
        NoteJobCallbackFailure();
    }
}

void MainWindow::NoteJobCallbackFailure() {
    fEngineFailed = true;
    const std::u16string message =
        ByUILanguageW("Unknown error processing WriteSentece callback from translation engine",
                      "処理中に翻訳エンジンから不明エラーが検出されました。",
                      "Error desconocido al procesar rellamada de WriteSentece de la máquina de "
                      "traducción");
    // The alert is queued for the application's event loop, so the engine's callback can return
    // without waiting for the user. Without an application object no alert is shown.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, HandedOverCall([message] { ShowAlertW(304, message); }),
                                  Qt::QueuedConnection);
}
