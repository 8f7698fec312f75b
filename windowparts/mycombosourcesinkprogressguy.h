#pragma once
// The one object a translation window's job hands the engine as its source,
// sink and progress: it gives out the source in pieces and turns each piece
// of translation, with its word records, into one call the window takes;
// the window is told the progress and the end of the job. Once the window
// has let the job go, every callback does nothing and succeeds.

#include "framework/flatwordrecords.h"
#include "platform/com/dispatchobject.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

#include <cstdint>
#include <functional>
#include <string>

// What a translation window does with its job's callbacks.
class TranslationJobWindow {
public:
    // One piece of translation; `consumed` is -1 for plain characters. May
    // throw: the failure goes back to the engine.
    virtual void TakeJobTranslation(const FlatWordRecords& words, uint32_t consumed,
                                    const std::u16string& text) = 0;
    // How often the engine tells the progress, in seconds; -1: never.
    virtual float JobProgressInterval() const = 0;
    // The share of the source done, in percent.
    virtual void NoteJobProgress(int percent) { (void)percent; }
    virtual void NoteJobDone() = 0;
    // Taking a piece failed.
    virtual void NoteJobCallbackFailure() {}

protected:
    ~TranslationJobWindow() = default;
};

class MyComboSourceSinkProgressGuy
    : public DispatchObject<ITranslationSource, ITranslationSink, IFancyTranslationSink,
                            ISimplrEzurelationProgress> {
public:
    // The longest piece of source handed out at once.
    static constexpr size_t kReadChunk = 64000;

    // The text in the engine's form (CR LF).
    MyComboSourceSinkProgressGuy(TranslationJobWindow* window, std::u16string text)
        : fWindow(window), fText(std::move(text)) {}

    void DetachWindow() { fWindow = nullptr; }

    // The next piece of at most kReadChunk units, never ending inside a
    // surrogate pair; the empty piece at the end.
    HRESULT ReadCharacters(BSTR* text) override;
    HRESULT WriteCharacters(BSTR text) override;
    HRESULT WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT sourceStarts,
                          VARIANT sourceLengths, VARIANT sourcePoses, VARIANT sourceEntries,
                          VARIANT targetStarts, VARIANT targetLengths, VARIANT targetPoses,
                          VARIANT targetEntries, INT inputTextConsumed, BSTR outputText) override;
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT characters) override;
    HRESULT Done(LONG terminatedNormally) override;

private:
    // Runs the work of one callback (reading the records and taking the
    // piece); what it returns goes back to the engine.
    HRESULT receive(const std::function<void()>& work);

    TranslationJobWindow* fWindow;
    std::u16string fText;
    size_t fReadPosition = 0;
};
