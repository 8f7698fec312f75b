#pragma once
// The translation runs of one engine object. A run that ended is kept for
// the engine's next translation with what it holds (settings, translators,
// job), so that one translation after another makes no new run, and the
// engine's thread neither frees what the caller's thread made nor lets go
// of counts the caller's thread takes. Runs hold their keeper; the engine
// object closes it as it goes, which frees the run kept.

#include <memory>
#include <mutex>

class TranslationRun;
class TranslatorCache;

class TranslationRuns : public std::enable_shared_from_this<TranslationRuns> {
public:
    explicit TranslationRuns(std::shared_ptr<TranslatorCache> translators)
        : translators_(std::move(translators)) {}
    TranslationRuns(const TranslationRuns&) = delete;
    TranslationRuns& operator=(const TranslationRuns&) = delete;

    // The run kept, or a new one. Not after Close.
    TranslationRun* Take();
    // A run that ended: kept, unless one is kept already or the keeper was
    // closed; then it is deleted.
    void Keep(TranslationRun* run);
    // The engine object goes: the run kept goes too, and no other is kept.
    void Close();

private:
    const std::shared_ptr<TranslatorCache> translators_;
    // Keep and Close decide under it, and touch nothing of the keeper after
    // it: the run kept may hold the keeper's last reference.
    std::mutex mutex_;
    TranslationRun* kept_ = nullptr;
    bool closed_ = false;
};
