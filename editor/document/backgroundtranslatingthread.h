#pragma once
// The worker of a BackgroundTranslator: the object that serves the engine's
// callbacks in the starting thread's apartment, and its thread, which starts
// the engine and waits for Done or for a stop.

#include "editor/document/backgroundtranslator.h"
#include "editor/document/workerthread.h"
#include "platform/com/dispatchobject.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"
#include "platform/win/sync.h"

#include <atomic>
#include <mutex>

class BackgroundTranslator::BackgroundTranslatingThread
    : public DispatchObject<ITranslationSource, IPOSSettingTranslationSource, ITranslationSink,
                            IFancyTranslationSink, ISimplrEzurelationProgress>,
      public BackgroundWorkerThread {
public:
    // The text with LF line ends; it goes to the engine with CR LF.
    BackgroundTranslatingThread(std::u16string_view text, std::vector<POSSettingItem> settings);

    // On the starting thread; `context` may be null.
    void Start(IDispatch* engine, IDispatch* context);
    // Any thread: the worker stops waiting for the engine and tells it to stop.
    void Stop();

    State GetState() const;
    // Once finished.
    std::u16string OutputText() const;
    std::vector<WordAlignmentRecord> WordRecords() const;

    HRESULT ReadCharacters(BSTR* text) override;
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

private:
    void Run();
    // The part of the source the engine reads, once; false when it was read before.
    bool takeSource(std::u16string& piece, std::vector<POSSettingItem>& settings);
    void convertResultsToLf();

    ScopedHandle done_;
    ScopedHandle stop_;
    std::atomic<bool> terminatedAbnormally_{false};
    mutable std::mutex mutex_;
    std::u16string source_;
    std::vector<POSSettingItem> settings_;
    bool sourceDelivered_ = false;
    std::u16string output_;
    std::vector<WordAlignmentRecord> records_;
    bool sentenceDelivered_ = false;
};
