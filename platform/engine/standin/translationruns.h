#pragma once
// The translation runs of one engine object. A run that ended is kept for
// the engine's next translation with what it holds (settings, translators,
// job), so that one translation after another makes no new run, and the
// engine's thread neither frees what the caller's thread made nor lets go
// of counts the caller's thread takes. Runs hold their keeper; the engine
// object closes it as it goes, which frees the run kept.

#include <atomic>
#include <memory>

class TranslationRun;
class TranslatorCache;

class TranslationRuns : public std::enable_shared_from_this<TranslationRuns> {
public:
    explicit TranslationRuns(std::shared_ptr<TranslatorCache> translators)
        : translators_(std::move(translators)) {}
    TranslationRuns(const TranslationRuns&) = delete;
    TranslationRuns& operator=(const TranslationRuns&) = delete;

    // Asks for the lines of the run kept, which Take soon writes.
    void PrefetchKept();
    // The run kept, or a new one. Not after Close.
    TranslationRun* Take();
    // A run that ended: kept, unless one is kept already or the keeper was
    // closed; then it is deleted.
    void Keep(TranslationRun* run);
    // The engine object goes: the run kept goes too, and no other is kept.
    void Close();

private:
    const std::shared_ptr<TranslatorCache> translators_;
    std::atomic<TranslationRun*> kept_{nullptr};
    std::atomic<bool> closed_{false};
};
