/*
 * Links an engine's translation job to the window that started it. The engine reads the source
 * text in chunks, each read moving fReadPosition on, and passes back translations, progress and
 * the end of the job. These go straight to the window. Without a window the callbacks that deliver
 * something do nothing and still succeed.
 */
#include "windowparts/mycombosourcesinkprogressguy.h"

#include "framework/appbase.h"

#include "framework/wordrecordvariants.h"
#include "platform/com/combstr.h"

#include <algorithm>

namespace {

std::u16string textOf(BSTR text) {
    // Uses the BSTR's own length, so embedded null characters are kept; a null BSTR counts as
    // empty.
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

HRESULT MyComboSourceSinkProgressGuy::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    try {
        // Once all text has been read the length is 0, and the engine gets an empty string with
        // S_OK.
        size_t length = std::min(kReadChunk, fText.size() - fReadPosition);
        const size_t end = fReadPosition + length;
        // Keeps a surrogate pair in one chunk. If a chunk would cover units 0 to 99 and unit 99 is
        // a high surrogate, it stops after 98 and the next read starts at 99. A chunk of one unit
        // is not shortened, or reading would never advance.
        if (length > 1 && end < fText.size() && isHighSurrogate(fText[end - 1]))
            --length;
        *text = ComBstr(std::u16string_view(fText).substr(fReadPosition, length)).detach();
        // Moved only after the string has been made, so a failed read skips no text.
        fReadPosition += length;
        return S_OK;
    } catch (const HResultException& e) {
        return e.hr();
    } catch (...) {
        return STG_E_READFAULT;
    }
}

HRESULT MyComboSourceSinkProgressGuy::WriteCharacters(BSTR text) {
    return receive([&] { fWindow->TakeJobTranslation({}, uint32_t(-1), textOf(text)); });
}

HRESULT MyComboSourceSinkProgressGuy::WriteSentence(VARIANT dictIds, VARIANT dictWordLens,
                                                    VARIANT sourceStarts, VARIANT sourceLengths,
                                                    VARIANT sourcePoses, VARIANT sourceEntries,
                                                    VARIANT targetStarts, VARIANT targetLengths,
                                                    VARIANT targetPoses, VARIANT targetEntries,
                                                    INT inputTextConsumed, BSTR outputText) {
    return receive([&] {
        // Converted inside the call that receive guards, so a failure here is noted by the window
        // as well. The variants go in by position and their order must not change.
        const std::vector<WordAlignmentRecord> records = WordRecordsFromVariants(
            {&dictIds, &dictWordLens, &sourceStarts, &sourceLengths, &sourcePoses, &sourceEntries,
             &targetStarts, &targetLengths, &targetPoses, &targetEntries});
        fWindow->TakeJobTranslation(FlattenWordRecords(records), uint32_t(inputTextConsumed),
                                    textOf(outputText));
    });
}

HRESULT MyComboSourceSinkProgressGuy::receive(const std::function<void()>& work) {
    if (!fWindow)
        return S_OK;
    const HRESULT hr = HResultOfCall(work);
    // The window is told of the failure and the engine still gets the error code.
    if (FAILED(hr))
        fWindow->NoteJobCallbackFailure();
    return hr;
}

HRESULT MyComboSourceSinkProgressGuy::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return E_POINTER;
    *seconds = fWindow ? fWindow->JobProgressInterval() : -1.0f;
    return S_OK;
}

HRESULT MyComboSourceSinkProgressGuy::NoteBytesProcessed(INT characters) {
    // An empty text would mean dividing by zero. The fraction is cut, not rounded: 1 of 3
    // characters gives 33.
    if (fWindow && !fText.empty())
        fWindow->NoteJobProgress(int(double(characters) / double(fText.size()) * 100.0));
    return S_OK;
}

HRESULT MyComboSourceSinkProgressGuy::Done(LONG) {
    if (fWindow) {
        // The job is marked done before the idle kick is posted, so the idle work finds it
        // finished.
        fWindow->NoteJobDone();
        AppBase::PostKickIdle();
    }
    return S_OK;
}
