#pragma once
// What the quick window's and the typing translator's job objects share: the
// one object a translation job hands the engine as its source, sink and
// progress. It gives out the source in pieces and turns each piece of
// translation, with its word records, into one call the program's window
// takes; progress and the end of the job are the program's own.

#include "framework/flatwordrecords.h"
#include "platform/com/dispatchobject.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

#include <cstdint>
#include <functional>
#include <string>

class ComboSourceSinkProgress
    : public DispatchObject<ITranslationSource, ITranslationSink, IFancyTranslationSink,
                            ISimplrEzurelationProgress> {
public:
    // The longest piece of source handed out at once.
    static constexpr size_t kReadChunk = 64000;

    // The text in the engine's form (CR LF).
    explicit ComboSourceSinkProgress(std::u16string text) : fText(std::move(text)) {}

    // The next piece of at most kReadChunk units, never ending inside a
    // surrogate pair; the empty piece at the end.
    HRESULT ReadCharacters(BSTR* text) override;
    HRESULT WriteCharacters(BSTR text) override;
    HRESULT WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT sourceStarts,
                          VARIANT sourceLengths, VARIANT sourcePoses, VARIANT sourceEntries,
                          VARIANT targetStarts, VARIANT targetLengths, VARIANT targetPoses,
                          VARIANT targetEntries, INT inputTextConsumed, BSTR outputText) override;

protected:
    // One piece of translation into the window; `consumed` is -1 for plain
    // characters. May throw.
    virtual void TakeTranslation(const FlatWordRecords& words, uint32_t consumed,
                                 const std::u16string& text) = 0;
    // Runs the work of one callback (reading the records and taking the
    // piece); what it returns goes back to the engine.
    virtual HRESULT Receive(const std::function<void()>& work) { return HResultOfCall(work); }
    size_t TextLength() const { return fText.size(); }

private:
    std::u16string fText;
    size_t fReadPosition = 0;
};
