// The typing window's side of a translation job: starting it on the
// source, cancelling it, collecting the sentences and the text the engine
// writes, the progress in the title, and the engine's state.

#include "typing/mainwindow.h"

#include "engine/translationjobs.h"
#include "framework/appbase.h"
#include "framework/lineends.h"
#include "platform/ui/qtext.h"
#include "platform/ui/sharetitle.h"
#include "typing/mycombosourcesinkprogressguy.h"
#include "windowparts/errorloggingalerter.h"

namespace {

// A record stays only when all its ranges lie inside the two texts.
bool rangesInside(const std::vector<WordRange>& ranges, size_t length) {
    for (const WordRange& range : ranges)
        if (range.Start >= length || range.Length > length - range.Start)
            return false;
    return true;
}

} // namespace

void MainWindow::StartTranslationJob() {
    if (fEngineFailed)
        return;
    ResetTranslation();
    const std::u16string text = GetEngineSourceText();
    if (text.empty())
        return;
    ComPtr<IDispatch> engine = GetTranslationEngine();
    fResults.clear();
    fCollecting = true;
    fConsumed = 0;
    ComPtr<ErrorLoggingAlerter> alerter = MakeComObject<ErrorLoggingAlerter>(GetFrameHandle());
    TurnOffMarkupOptions(GetEnginePreferences().get());
    ComPtr<MyComboSourceSinkProgressGuy> callbacks =
        MakeComObject<MyComboSourceSinkProgressGuy>(this, text);
    fCallbackObject = callbacks.get();
    fCallbackDispatch = static_cast<ITranslationSource*>(callbacks.get());
    try {
        fJob = ::StartTranslationJob(engine.get(), fCallbackDispatch.get(), alerter.get());
    } catch (...) {
        CancelTranslationJob();
        throw;
    }
    PostEngineState();
}

void MainWindow::CancelTranslationJob() {
    StopTranslationJob(fJob);
    if (fCallbackObject) {
        fCallbackObject->DetachWindow();
        fCallbackObject = nullptr;
        fCallbackDispatch = nullptr;
    }
}

void MainWindow::ResetTranslation() {
    CancelTranslationJob();
    fTranslationText.clear();
    fDone = false;
    ShowProgress(-1);
    PostEngineState();
}

std::u16string MainWindow::TakeSourceSlice(uint32_t consumed) {
    const size_t start = std::min<size_t>(fConsumed, fEngineSourceText.size());
    std::u16string slice = fEngineSourceText.substr(start, consumed);
    fConsumed += uint32_t(slice.size());
    return slice;
}

void MainWindow::AppendTranslation(const FlatWordRecords& words, uint32_t consumed,
                                   const std::u16string& text) {
    if (fCollecting && consumed != 0) {
        TranslatedSentence sentence;
        sentence.source = TakeSourceSlice(consumed);
        sentence.translation = text;
        for (WordAlignmentRecord& record : UnflattenWordRecords(words))
            if (rangesInside(record.srcRanges, sentence.source.size()) &&
                rangesInside(record.trgRanges, sentence.translation.size()))
                sentence.words.push_back(std::move(record));
        fResults.push_back(std::move(sentence));
    } else {
        fCollecting = false;
    }
    fTranslationText += MakeLfLineEnds(text);
}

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
        fEngineFailed = true;
        throw;
    }
}

void MainWindow::PostEngineState() {
    const int state = fJob ? kJobRunning : fSuite.HasEngine() ? kEngineReady : kNoEngine;
    if (state == fEngineState)
        return;
    fEngineState = state;
    if (fFrameCreated)
        AppBase::PostKickIdle();
}
