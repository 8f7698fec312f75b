#pragma once
// For tests and benchmarks: one object serving every callback the engine
// calls during a translation, recording what it hears, on which threads,
// and signalling Done.

#include "platform/com/apartment.h"
#include "platform/com/dispatchobject.h"
#include "platform/engine/standin/translator.h"
#include "platform/engine/translationerror.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class RecordingCallbacks
    : public DispatchObject<ITranslationSource, IPOSSettingTranslationSource, ITranslationSink,
                            IFancyTranslationSink, ISimplrEzurelationProgress, ITranslationError> {
public:
    struct Sentence {
        std::u16string text;
        std::vector<AlignedWord> words;
        INT consumed = 0;
    };
    struct Error {
        LONG severity;
        LONG code;
        VARTYPE firstType;
        // From a first argument that is an ITranslationErrorInfo: its field,
        // value and inflection, "field:value:inflection".
        std::u16string detail;
    };

    // The source hands out `text` in pieces of at most `piece` characters;
    // it answers IPOSSettingTranslationSource only with `posSettings`.
    explicit RecordingCallbacks(std::u16string text, size_t piece = 32000,
                                bool posSettings = false);

    HRESULT QueryInterface(REFIID riid, void** object) override;

    HRESULT ReadCharacters(BSTR* text) override;
    // The same pieces, with no part-of-speech settings.
    HRESULT ReadCharactersWithPOSSettings(BSTR* text, VARIANT* starts, VARIANT* lengths,
                                          VARIANT* names) override;
    HRESULT WriteCharacters(BSTR text) override;
    HRESULT WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT sourceStarts,
                          VARIANT sourceLengths, VARIANT sourcePoses, VARIANT sourceEntries,
                          VARIANT targetStarts, VARIANT targetLengths, VARIANT targetPoses,
                          VARIANT targetEntries, INT inputTextConsumed, BSTR outputText) override;
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT bytes) override;
    HRESULT Done(LONG terminatedNormally) override;
    HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,
                     BSTR summary) override;

    // Waits for Done, serving the calls that reach the thread's apartment;
    // false when it does not come in time.
    bool WaitForDone(int milliseconds = 10000);

    std::mutex lock;
    std::vector<Sentence> sentences;
    std::u16string characters;
    std::vector<Error> errors;
    size_t reads = 0;
    size_t posReads = 0;
    bool done = false;
    LONG terminatedNormally = -1;
    INT bytesProcessed = 0;
    // How progress is asked for and answered; the notes heard.
    FLOAT frequency = 0;
    HRESULT progressAnswer = S_OK;
    int progressNotes = 0;
    // The threads the callbacks ran on.
    std::set<DWORD> threads;
    // The processor Done was called on; -1 before it.
    std::atomic<int> doneProcessor{-1};

private:
    // Locks the record and notes the calling thread.
    std::unique_lock<std::mutex> hear();
    HRESULT nextPiece(BSTR* text);

    std::shared_ptr<Waker> waiter_;
    std::atomic<bool> doneSeen_{false};
    std::u16string text_;
    size_t piece_;
    size_t position_ = 0;
    bool posSettings_;
};
