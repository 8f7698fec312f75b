#pragma once
// What the engine calls back while it translates one sentence for the
// editor: the source (with its part-of-speech settings), the sinks and the
// progress, in one object. It hands out the sentence once (CR LF line ends,
// at most BackgroundTranslator::kMaxSentenceLength characters), gathers the
// translation and the word records of the one sentence it expects, and
// signals its Done. What the engine is handed is made as it asks, on its
// thread, which frees it; what it sends is only copied, into room kept from
// sentence to sentence, so that the engine's thread does little here and no
// block crosses threads: the records are built as the results are taken.
// Once the engine has let it go, it may serve the next sentence. The worker
// thread that makes it joins the multithreaded apartment, so the engine's
// thread calls it directly.

#include "framework/flatwordrecords.h"
#include "framework/possettingitem.h"
#include "framework/wordalignmentrecord.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/dispatchobject.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"
#include "platform/win/sync.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class SentenceTranslationCallbacks
    : public DispatchObject<ITranslationSource, IPOSSettingTranslationSource, ITranslationSink,
                            IFancyTranslationSink, ISimplrEzurelationProgress> {
public:
    SentenceTranslationCallbacks();

    // The sentence to hand out, with CR LF line ends and its settings moved
    // to them; nothing of the one before stays. Only while no engine holds it.
    void Begin(std::u16string source, std::vector<POSSettingItem> settings);

    // Signalled by Done.
    HANDLE DoneEvent() const { return done_.get(); }
    // Done(0) came, or the engine sent more than one sentence.
    bool TerminatedAbnormally() const { return terminatedAbnormally_; }
    void MarkTerminatedAbnormally() { terminatedAbnormally_ = true; }
    // Once the engine called Done: the translation and the records with LF
    // line ends (the source ranges counted in the LF source).
    void TakeResults(std::u16string& output, std::vector<WordAlignmentRecord>& records);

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
    // The part of the source the engine reads, once, with the settings
    // within it given `settings`; false (and an empty text) when it was read before.
    bool takeSource(BSTR* text, const std::array<VARIANT*, 3>* settings);

    ScopedHandle done_;
    std::atomic<bool> terminatedAbnormally_{false};
    std::mutex mutex_;
    std::u16string source_;
    // How much of it the engine gets, and the settings within that.
    size_t delivered_ = 0;
    std::vector<POSSettingItem> settings_;
    bool cut_ = false;
    bool sourceDelivered_ = false;
    std::u16string output_;
    FlatWordRecords records_;
    bool sentenceDelivered_ = false;
};
