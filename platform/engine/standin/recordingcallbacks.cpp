/*
 * Plays the caller's side of a translation: it feeds the text out in pieces and records what comes
 * back for a test to examine. Callbacks may arrive on another thread, so each takes the lock
 * through hear, which also notes the calling thread. Done sets the flag and wakes the thread
 * waiting in WaitForDone.
 */
#include "platform/engine/standin/recordingcallbacks.h"

#include "platform/engine/standin/outparameters.h"
#include "platform/engine/standin/variantarrays.h"
#include "platform/engine/standin/wordarrays.h"
#include "platform/engine/translationerrorinfo.h"
#include "platform/win/sync.h"

#include <sched.h>

namespace {

// Flattens an error object into "field:value:inflection", so that a test can compare one string. A
// first argument that is no such object gives an empty string.
std::u16string errorDetail(const VARIANT& first) {
    if (first.vt != VT_DISPATCH)
        return {};
    auto info = ComPtr<IDispatch>(first.pdispVal).query<ITranslationErrorInfo>();
    if (!info)
        return {};
    LONG field = 0;
    ComBstr value, inflection;
    info->GetFieldID(&field);
    info->GetValueText(value.put());
    info->GetInflectionText(inflection.put());
    std::u16string number;
    for (char c : std::to_string(field))
        number += char16_t(c);
    return number + u":" + value.str() + u":" + inflection.str();
}

} // namespace

RecordingCallbacks::RecordingCallbacks(std::u16string text, size_t piece, bool posSettings)
    : text_(std::move(text)), piece_(piece), posSettings_(posSettings) {}

HRESULT RecordingCallbacks::QueryInterface(REFIID riid, void** object) {
    // Hides the interface unless posSettings was asked for, so one class can stand for both kinds
    // of source.
    if (riid == IidOf<IPOSSettingTranslationSource> && !posSettings_) {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    return DispatchObject::QueryInterface(riid, object);
}

// The returned guard carries the lock to the caller, who must keep it in a variable; dropping it
// would unlock at once.
std::unique_lock<std::mutex> RecordingCallbacks::hear() {
    std::unique_lock guard(lock);
    threads.insert(GetCurrentThreadId());
    return guard;
}

// Expects the lock to be held, as it moves position_. With "abcde" and a piece of 2 the calls give
// "ab", "cd", "e" and then empty text, which also follows on every later call.
HRESULT RecordingCallbacks::nextPiece(BSTR* text) {
    std::u16string_view rest = std::u16string_view(text_).substr(position_);
    std::u16string_view given = rest.substr(0, piece_);
    position_ += given.size();
    return PutText(given, text);
}

HRESULT RecordingCallbacks::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    auto guard = hear();
    ++reads;
    return nextPiece(text);
}

HRESULT RecordingCallbacks::ReadCharactersWithPOSSettings(BSTR* text, VARIANT* starts,
                                                          VARIANT* lengths, VARIANT* names) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    auto guard = hear();
    ++posReads;
    HRESULT hr = nextPiece(text);
    // Offers no part-of-speech settings: three empty arrays go with the text, and the first
    // failure ends the filling.
    if (SUCCEEDED(hr))
        hr = PutUI4Array({}, starts);
    if (SUCCEEDED(hr))
        hr = PutUI4Array({}, lengths);
    if (SUCCEEDED(hr))
        hr = PutBstrArray({}, names);
    return hr;
}

HRESULT RecordingCallbacks::WriteCharacters(BSTR text) {
    auto guard = hear();
    characters += TextOf(text);
    return S_OK;
}

HRESULT RecordingCallbacks::WriteSentence(VARIANT dictIds, VARIANT dictWordLens,
                                          VARIANT sourceStarts, VARIANT sourceLengths,
                                          VARIANT sourcePoses, VARIANT sourceEntries,
                                          VARIANT targetStarts, VARIANT targetLengths,
                                          VARIANT targetPoses, VARIANT targetEntries,
                                          INT inputTextConsumed, BSTR outputText) {
    // The arrays are unpacked before the lock is taken, and a sentence whose arrays cannot be read
    // is not recorded at all.
    Sentence sentence{std::u16string(TextOf(outputText)), {}, inputTextConsumed};
    HRESULT hr =
        GetWordArrays({&dictIds, &dictWordLens, &sourceStarts, &sourceLengths, &sourcePoses,
                       &sourceEntries, &targetStarts, &targetLengths, &targetPoses, &targetEntries},
                      sentence.words);
    if (FAILED(hr))
        return hr;
    auto guard = hear();
    sentences.push_back(std::move(sentence));
    return S_OK;
}

HRESULT RecordingCallbacks::NotificationFrequency(FLOAT* seconds) {
    auto guard = hear();
    return PutValue(frequency, seconds);
}

HRESULT RecordingCallbacks::NoteBytesProcessed(INT bytes) {
    auto guard = hear();
    bytesProcessed = bytes;
    ++progressNotes;
    // The test chooses this answer, and so what the engine hears in reply to its progress.
    return progressAnswer;
}

HRESULT RecordingCallbacks::Done(LONG normally) {
    auto guard = hear();
    done = true;
    terminatedNormally = normally;
    doneProcessor.store(sched_getcpu(), std::memory_order_relaxed);
    // Stored after the fields above, so a thread that sees the flag also sees them.
    doneSeen_.store(true, std::memory_order_release);
    // Still null if nobody has begun to wait; a later WaitForDone then finds the flag already set.
    if (waiter_)
        waiter_->wake();
    return S_OK;
}

HRESULT RecordingCallbacks::LogError(LONG severity, LONG code, VARIANT a1, VARIANT, VARIANT,
                                     VARIANT, BSTR) {
    // Read before the lock: the detail may be asked of another thread.
    std::u16string detail = errorDetail(a1);
    auto guard = hear();
    errors.push_back({severity, code, a1.vt, std::move(detail)});
    return S_OK;
}

bool RecordingCallbacks::WaitForDone(int milliseconds) {
    {
        std::lock_guard guard(lock);
        // Registered under the lock before the flag is first looked at. Done therefore either
        // finds the waker or has already set the flag, and no wake-up is lost between the two.
        waiter_ = CurrentWaker();
    }
    // Looked at without the lock, which the engine's thread takes for
    // every callback.
    return WaitServingCalls([this] { return doneSeen_.load(std::memory_order_acquire); },
                            DWORD(milliseconds));
}
