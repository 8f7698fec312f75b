#pragma once
// What the engine calls back while it translates one sentence for the
// editor: the source (with its part-of-speech settings), the sinks and the
// progress, in one object. It hands out the sentence once (CR LF line ends,
// at most BackgroundTranslator::kMaxSentenceLength characters), gathers the
// translation and the word records of the one sentence it expects, and
// signals its Done. Once the engine has let it go, it may serve the next
// sentence. The worker thread that makes it joins the multithreaded
// apartment, so the engine's thread calls it directly.
//
// While the engine's thread is in here, nothing else of the sentence's road
// moves, so it does only what cannot wait: it reads the sentence the worker
// readied, once; it makes what it hands out (which it frees) and copies
// what it is sent, as it was sent, into room of its own kept from sentence
// to sentence. The worker makes the records and the LF texts after Done.
// What each side writes lies apart, and neither frees what the other made.

#include "editor/document/donefollowup.h"
#include "framework/possettingitem.h"
#include "framework/wordalignmentrecord.h"
#include "framework/wordrecordcolumns.h"
#include "platform/com/comvariant.h"
#include "platform/com/dispatchobject.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"
#include "platform/win/sync.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SentenceTranslationCallbacks
    : public DispatchObject<ITranslationSource, IPOSSettingTranslationSource, ITranslationSink,
                            IFancyTranslationSink, ISimplrEzurelationProgress> {
public:
    SentenceTranslationCallbacks();

    // The sentence to hand out, with CR LF line ends and its settings moved
    // to them, copied into the room kept for it; nothing of the one before
    // stays. Only while no engine holds the object.
    void Begin(std::u16string_view source, const std::vector<POSSettingItem>& settings);

    // Signalled by Done, until the next Begin.
    HANDLE DoneEvent() const { return done_.get(); }
    // Started by Done before it is signalled; cleared by Begin.
    DoneFollowUp& FollowUp() { return followUp_; }
    // What the engine reads of the object as a sentence starts: its
    // interfaces and count, and the sentence readied with its settings.
    static constexpr size_t kStartBytes = 192;
    // Once Done came: Done(0) came, or the engine sent more than one sentence.
    bool TerminatedAbnormally() const;
    // Once Done came: the translation and the records with LF line ends (the
    // source ranges counted in the LF source), made in `output` and
    // `records`, whose room is reused (see UnflattenWordRecords).
    void TakeResults(std::u16string& output, std::vector<WordAlignmentRecord>& records) const;

    // The engine asks for its five interfaces as each sentence starts.
    HRESULT QueryInterface(REFIID riid, void** object) override;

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
    // What the engine's calls leave, for the sentence numbered `sentence`.
    struct Written {
        uint64_t sentence = 0;
        bool sourceDelivered = false;
        bool sentenceDelivered = false;
        bool abnormal = false;
        // Calls after Done change nothing: the worker reads what came.
        bool done = false;
        std::u16string output;
        WordRecordColumns records;
        // Room for counting the records without ranges.
        std::vector<uint8_t> named;
    };

    // On the engine's thread: what was written for the sentence at hand,
    // emptied first when it was of the one before.
    Written& written();
    // The part of the source the engine reads, once, with the settings
    // within it given `settings`; false (and an empty text) when it was read before.
    bool takeSource(BSTR* text, const std::array<VARIANT*, 3>* settings);

    // The worker's, written before an engine gets the object; first, so
    // that the lines the engine reads as it starts hold them, but apart
    // from the count, which the engine changes as it lets the object go
    // while the worker waits for Done and reads what came.
    alignas(64) ScopedHandle done_;
    uint64_t sentence_ = 0;
    bool cut_ = false;
    // How much of it the engine gets, and the settings within that.
    size_t delivered_ = 0;
    std::u16string source_;
    std::vector<POSSettingItem> settings_;
    // The engine's thread's, on lines of their own.
    alignas(64) Written written_;
    // Armed by the worker while the engine reads the lines above.
    alignas(64) DoneFollowUp followUp_;
};
