#include "quickwindow/mycombosourcesinkprogressguy.h"

#include "framework/alerts.h"
#include "framework/appbase.h"
#include "framework/localizedtext.h"
#include "framework/wordrecordvariants.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

#include <QCoreApplication>

namespace {

std::u16string textOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// Shown once the engine's call has returned.
void alertSinkFailure() {
    std::u16string message =
        ByUILanguageW("Unknown error processing WriteSentece callback from translation engine",
                      "処理中に翻訳エンジンから不明エラーが検出されました。",
                      "Error desconocido al procesar rellamada de WriteSentece de la máquina de "
                      "traducción");
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [message] { ShowAlertW(304, message); }, Qt::QueuedConnection);
}

} // namespace

MainWindow::MyComboSourceSinkProgressGuy::MyComboSourceSinkProgressGuy(MainWindow* window,
                                                                       std::u16string text)
    : fWindow(window), fText(std::move(text)) {}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    try {
        size_t length = std::min(kReadChunk, fText.size() - fReadPosition);
        const size_t end = fReadPosition + length;
        if (length > 1 && end < fText.size() && isHighSurrogate(fText[end - 1]))
            --length;
        *text = ComBstr(std::u16string_view(fText).substr(fReadPosition, length)).detach();
        fReadPosition += length;
        return S_OK;
    } catch (const HResultException& e) {
        return e.hr();
    } catch (...) {
        return STG_E_READFAULT;
    }
}

template <class Work> HRESULT MainWindow::MyComboSourceSinkProgressGuy::receive(Work work) {
    if (!fWindow)
        return S_OK;
    const HRESULT hr = HResultOfCall(work);
    if (FAILED(hr)) {
        fWindow->fEngineFailed = true;
        alertSinkFailure();
    }
    return hr;
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::WriteCharacters(BSTR text) {
    return receive([&] { fWindow->AppendTranslatedSentence({}, uint32_t(-1), textOf(text)); });
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::WriteSentence(
    VARIANT dictIds, VARIANT dictWordLens, VARIANT sourceStarts, VARIANT sourceLengths,
    VARIANT sourcePoses, VARIANT sourceEntries, VARIANT targetStarts, VARIANT targetLengths,
    VARIANT targetPoses, VARIANT targetEntries, INT inputTextConsumed, BSTR outputText) {
    return receive([&] {
        const std::vector<WordAlignmentRecord> records = WordRecordsFromVariants(
            {&dictIds, &dictWordLens, &sourceStarts, &sourceLengths, &sourcePoses, &sourceEntries,
             &targetStarts, &targetLengths, &targetPoses, &targetEntries});
        fWindow->AppendTranslatedSentence(FlattenWordRecords(records), uint32_t(inputTextConsumed),
                                          textOf(outputText));
    });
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
        fWindow->noteJobDone();
        AppBase::PostKickIdle();
    }
    return S_OK;
}
