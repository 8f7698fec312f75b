/*
 * Carries the translation job's reports to the typing window through fWindow, which is null once
 * the window has detached. From then on Receive answers S_OK without running the work it is given,
 * and the other notices skip the window.
 */
#include "typing/mycombosourcesinkprogressguy.h"

#include "framework/appbase.h"

void MainWindow::MyComboSourceSinkProgressGuy::TakeTranslation(const FlatWordRecords& words,
                                                               uint32_t consumed,
                                                               const std::u16string& text) {
    fWindow->AppendTranslation(words, consumed, text);
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::Receive(const std::function<void()>& work) {
    return fWindow ? ComboSourceSinkProgress::Receive(work) : S_OK;
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return E_POINTER;
    *seconds = 0.1f;
    return S_OK;
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::NoteBytesProcessed(INT characters) {
    // An empty text is left out, as it would divide by zero. 50 characters of 200 show as 25.
    if (fWindow && TextLength() > 0)
        fWindow->ShowProgress(int(double(characters) / double(TextLength()) * 100.0));
    return S_OK;
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::Done(LONG) {
    if (fWindow) {
        fWindow->NoteJobDone();
        fWindow->ShowProgress(-1);
        AppBase::PostKickIdle();
    }
    return S_OK;
}
