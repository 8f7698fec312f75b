#pragma once
// One StartTranslation: reads the source to its end, translates it sentence
// by sentence, hands each sentence to the sink with its word records,
// reports progress and calls Done, on an engine thread or at once.

#include "platform/com/stream.h"
#include "platform/engine/standin/enginesettingscache.h"
#include "platform/engine/standin/standinobject.h"
#include "platform/engine/standin/translatorcache.h"
#include "platform/engine/standin/wordarrays.h"
#include "platform/engine/translationerror.h"
#include "platform/engine/translationjob.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

#include <atomic>
#include <memory>
#include <vector>

// The job StartTranslation gives: Stop ends the translation after the
// sentence at hand, with Done(0).
class TranslationJobObject : public StandInObject<ITranslationJob2> {
public:
    HRESULT Stop() override;
    bool stopped() const { return stopped_; }
    // For another translation, once nobody else holds it.
    void Reset() { stopped_ = false; }

private:
    std::atomic<bool> stopped_{false};
};

struct TranslationCallbacks {
    ComPtr<ITranslationSource> source;
    ComPtr<IPOSSettingTranslationSource> posSource;
    ComPtr<ITranslationSink> sink;
    ComPtr<IFancyTranslationSink> fancySink;
    ComPtr<ISimplrEzurelationProgress> progress;
    ComPtr<IDispatch> errorSink;

    // visit(pointer) for each of them.
    template <class Visit> void forEach(Visit visit);
};

class TranslationRuns;

// A translation's Done, said once its run went back to its keeper: the
// caller may start its next translation as soon as it hears it, and then
// finds that run kept instead of making one.
struct TranslationEnding {
    ComPtr<ISimplrEzurelationProgress> progress;
    LONG normal = 0;

    void Say() const;
    // Whether this thread is saying a Done now.
    static bool Saying();
};

// Made by TranslationRuns, which keeps it for the next translation once it
// ended.
class TranslationRun {
public:
    // A text without a sentence end for this long is cut where it is safe.
    static constexpr size_t kLongestWait = 32768;

    TranslationRun(std::shared_ptr<TranslationRuns> home,
                   std::shared_ptr<TranslatorCache> translators);
    TranslationRun(const TranslationRun&) = delete;
    TranslationRun& operator=(const TranslationRun&) = delete;

    // What the next translation translates with and for; its error sink is
    // the engine's unless the callbacks bring one.
    void Begin(const EngineState& state, TranslationCallbacks callbacks);
    // The job of the translation begun.
    const ComPtr<TranslationJobObject>& job() const { return job_; }
    // The state of the last translation begun, which it still holds; null
    // before the first.
    const EngineState* state() const { return state_.get(); }
    // Runs to the end, on the caller's thread, all but its Done, which the
    // ending says, holding the progress callback for it.
    [[nodiscard]] TranslationEnding Run();
    // Runs on an engine thread; false when no thread can be made.
    static bool Start(TranslationRun* run);
    // Lets the callbacks go and goes back to its keeper, which may delete it.
    void End();

private:
    // The run on its engine thread, from Start.
    void runOnItsThread();
    // Adds the next piece of the source to `text`; nothing at its end.
    HRESULT readPiece(std::u16string& text);
    HRESULT writeSentence(const SentenceTranslation& sentence, size_t consumed);
    void reportScriptedErrors();
    void addFaultRecords(SentenceTranslation& sentence, size_t sourceLength) const;
    IDispatch* errorSink() const;

    const std::shared_ptr<TranslationRuns> home_;
    const std::shared_ptr<TranslatorCache> translators_;
    // Held from one translation to the next while the engine's state stays
    // the same, so that a start changes no count that this thread changes.
    std::shared_ptr<const EngineState> state_;
    std::shared_ptr<const EngineSettings> settings_;
    // Made for `settings_`; used again while its dictionary files stay as
    // they were, without asking the engine's cache.
    std::shared_ptr<const Translator> translator_;
    TranslationCallbacks callbacks_;
    ComPtr<TranslationJobObject> job_;
    // The job before, kept for a translation after.
    ComPtr<TranslationJobObject> spareJob_;
    // From Start until its thread took them: the callbacks of a
    // single-threaded apartment, marshalled.
    std::vector<ComPtr<IStream>> handed_;
    bool onItsThread_ = false;
    // Kept from sentence to sentence, and for the next translation.
    WordArrays wordArrays_;
    // The source read and not yet translated; its room is kept for the next
    // translation.
    std::u16string pending_;
};

// Where a text may be cut before `limit` outside a sentence's end: after
// its last blank or markup there, never inside markup; 0 for nowhere.
size_t SafeCut(std::u16string_view text, size_t limit, bool markup);

// The text of `sentence` translated, for calls that wait for it.
std::u16string TranslateText(const Translator& translator, std::u16string_view text);
