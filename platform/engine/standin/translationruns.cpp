#include "platform/engine/standin/translationruns.h"

#include "platform/engine/standin/translationrun.h"
#include "platform/win/prefetchlines.h"

void TranslationRuns::PrefetchKept() {
    PrefetchLinesToWrite(&kept_, sizeof(kept_));
    // Taken meanwhile, it is still memory: a prefetch never faults.
    if (TranslationRun* run = kept_.load(std::memory_order_relaxed))
        PrefetchLinesToWrite(run, sizeof(TranslationRun));
}

TranslationRun* TranslationRuns::Take() {
    if (kept_.load(std::memory_order_relaxed))
        if (TranslationRun* run = kept_.exchange(nullptr, std::memory_order_acquire))
            return run;
    return new TranslationRun(shared_from_this(), translators_);
}

void TranslationRuns::Keep(TranslationRun* run) {
    TranslationRun* none = nullptr;
    if (!closed_.load(std::memory_order_acquire) &&
        kept_.compare_exchange_strong(none, run, std::memory_order_release,
                                      std::memory_order_relaxed)) {
        // Closed meanwhile: Close may have looked before the run was kept.
        if (!closed_.load(std::memory_order_seq_cst))
            return;
        run = kept_.exchange(nullptr, std::memory_order_acquire);
    }
    delete run;
}

void TranslationRuns::Close() {
    closed_.store(true, std::memory_order_seq_cst);
    delete kept_.exchange(nullptr, std::memory_order_acquire);
}
