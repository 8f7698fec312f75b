/*
 * Passes the engine's callbacks on to the window: sentences are appended, a failure is flagged and
 * shown, and the end of the job is noted. TakeTranslation uses fWindow unchecked, so it must be
 * reached only through work run by Receive, which has already ruled out a detached window.
 */
#include "quickwindow/mycombosourcesinkprogressguy.h"

#include "framework/alerts.h"
#include "framework/appbase.h"
#include "framework/localizedtext.h"
#include "platform/win/threadhandover.h"

#include <QCoreApplication>

namespace {

// Shown once the engine's call has returned.
void alertSinkFailure() {
    std::u16string message =
        ByUILanguageW("Unknown error processing WriteSentece callback from translation engine",
                      "処理中に翻訳エンジンから不明エラーが検出されました。",
                      "Error desconocido al procesar rellamada de WriteSentece de la máquina de "
                      "traducción");
    // Queued, so that no message box opens inside the engine's callback. The lambda keeps its own
    // copy of the message, as the local one is gone by then. Without an application object nothing
    // is shown.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, HandedOverCall([message] { ShowAlertW(304, message); }),
                                  Qt::QueuedConnection);
}

} // namespace

void MainWindow::MyComboSourceSinkProgressGuy::TakeTranslation(const FlatWordRecords& words,
                                                               uint32_t consumed,
                                                               const std::u16string& text) {
    fWindow->AppendTranslatedSentence(words, consumed, text);
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::Receive(const std::function<void()>& work) {
    if (!fWindow)
        return S_OK;
    const HRESULT hr = ComboSourceSinkProgress::Receive(work);
    if (FAILED(hr)) {
        fWindow->fEngineFailed = true;
        alertSinkFailure();
    }
    return hr;
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return E_POINTER;
    *seconds = -1.0f;
    return S_OK;
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::NoteBytesProcessed(INT) {
    return S_OK;
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::Done(LONG) {
    if (fWindow) {
        // The argument is ignored, so a stopped job is noted like a finished one. The kick makes
        // idle work run even if no other event arrives.
        fWindow->noteJobDone();
        AppBase::PostKickIdle();
    }
    return S_OK;
}
