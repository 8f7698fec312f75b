#include "typing/mycombosourcesinkprogressguy.h"

#include "framework/appbase.h"
#include "framework/wordrecordvariants.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

namespace {

std::u16string textOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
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

HRESULT MainWindow::MyComboSourceSinkProgressGuy::WriteCharacters(BSTR text) {
    if (!fWindow)
        return S_OK;
    return HResultOfCall([&] { fWindow->AppendTranslation({}, uint32_t(-1), textOf(text)); });
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::WriteSentence(
    VARIANT dictIds, VARIANT dictWordLens, VARIANT sourceStarts, VARIANT sourceLengths,
    VARIANT sourcePoses, VARIANT sourceEntries, VARIANT targetStarts, VARIANT targetLengths,
    VARIANT targetPoses, VARIANT targetEntries, INT inputTextConsumed, BSTR outputText) {
    if (!fWindow)
        return S_OK;
    return HResultOfCall([&] {
        const std::vector<WordAlignmentRecord> records = WordRecordsFromVariants(
            {&dictIds, &dictWordLens, &sourceStarts, &sourceLengths, &sourcePoses, &sourceEntries,
             &targetStarts, &targetLengths, &targetPoses, &targetEntries});
        fWindow->AppendTranslation(FlattenWordRecords(records), uint32_t(inputTextConsumed),
                                   textOf(outputText));
    });
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return E_POINTER;
    *seconds = 0.1f;
    return S_OK;
}

HRESULT MainWindow::MyComboSourceSinkProgressGuy::NoteBytesProcessed(INT characters) {
    if (fWindow && !fText.empty())
        fWindow->ShowProgress(int(double(characters) / double(fText.size()) * 100.0));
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
