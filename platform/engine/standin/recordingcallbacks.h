#pragma once
// For tests and benchmarks: one object serving every callback the engine
// calls during a translation, recording what it hears and signalling Done.

#include "platform/com/dispatchobject.h"
#include "platform/engine/standin/translator.h"
#include "platform/engine/translationerror.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class RecordingCallbacks
    : public DispatchObject<ITranslationSource, ITranslationSink, IFancyTranslationSink,
                            ISimplrEzurelationProgress, ITranslationError> {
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
    };

    // The source hands out `text` in pieces of at most `piece` characters.
    explicit RecordingCallbacks(std::u16string text, size_t piece = 32000);

    HRESULT ReadCharacters(BSTR* text) override;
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

    // Waits for Done; false when it does not come in time.
    bool WaitForDone(int milliseconds = 10000);

    std::mutex lock;
    std::vector<Sentence> sentences;
    std::u16string characters;
    std::vector<Error> errors;
    size_t reads = 0;
    bool done = false;
    LONG terminatedNormally = -1;
    INT bytesProcessed = 0;

private:
    std::condition_variable doneChanged_;
    std::u16string text_;
    size_t piece_;
    size_t position_ = 0;
};
