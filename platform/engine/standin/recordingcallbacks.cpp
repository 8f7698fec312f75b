#include "platform/engine/standin/recordingcallbacks.h"

#include "platform/engine/standin/outparameters.h"
#include "platform/engine/standin/wordarrays.h"

#include <chrono>

RecordingCallbacks::RecordingCallbacks(std::u16string text, size_t piece)
    : text_(std::move(text)), piece_(piece) {}

HRESULT RecordingCallbacks::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    std::lock_guard guard(lock);
    ++reads;
    std::u16string_view rest = std::u16string_view(text_).substr(position_);
    std::u16string_view given = rest.substr(0, piece_);
    position_ += given.size();
    return PutText(given, text);
}

HRESULT RecordingCallbacks::WriteCharacters(BSTR text) {
    std::lock_guard guard(lock);
    characters += TextOf(text);
    return S_OK;
}

HRESULT RecordingCallbacks::WriteSentence(VARIANT dictIds, VARIANT dictWordLens,
                                          VARIANT sourceStarts, VARIANT sourceLengths,
                                          VARIANT sourcePoses, VARIANT sourceEntries,
                                          VARIANT targetStarts, VARIANT targetLengths,
                                          VARIANT targetPoses, VARIANT targetEntries,
                                          INT inputTextConsumed, BSTR outputText) {
    Sentence sentence{std::u16string(TextOf(outputText)), {}, inputTextConsumed};
    HRESULT hr =
        GetWordArrays({&dictIds, &dictWordLens, &sourceStarts, &sourceLengths, &sourcePoses,
                       &sourceEntries, &targetStarts, &targetLengths, &targetPoses, &targetEntries},
                      sentence.words);
    if (FAILED(hr))
        return hr;
    std::lock_guard guard(lock);
    sentences.push_back(std::move(sentence));
    return S_OK;
}

HRESULT RecordingCallbacks::NotificationFrequency(FLOAT* seconds) {
    return PutValue(FLOAT(0), seconds);
}

HRESULT RecordingCallbacks::NoteBytesProcessed(INT bytes) {
    std::lock_guard guard(lock);
    bytesProcessed = bytes;
    return S_OK;
}

HRESULT RecordingCallbacks::Done(LONG normally) {
    std::lock_guard guard(lock);
    done = true;
    terminatedNormally = normally;
    doneChanged_.notify_all();
    return S_OK;
}

HRESULT RecordingCallbacks::LogError(LONG severity, LONG code, VARIANT a1, VARIANT, VARIANT,
                                     VARIANT, BSTR) {
    std::lock_guard guard(lock);
    errors.push_back({severity, code, a1.vt});
    return S_OK;
}

bool RecordingCallbacks::WaitForDone(int milliseconds) {
    std::unique_lock guard(lock);
    return doneChanged_.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                 [this] { return done; });
}
