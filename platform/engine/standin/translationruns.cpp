/*
 * Lends out translation runs and takes them back, moving the kept pointer under the lock but
 * making and deleting runs outside it.
 */
#include "platform/engine/standin/translationruns.h"

#include "platform/engine/standin/translationrun.h"

#include <utility>

TranslationRun* TranslationRuns::Take() {
    {
        std::lock_guard lock(mutex_);
        if (kept_)
            return std::exchange(kept_, nullptr);
    }
    // shared_from_this throws unless a shared_ptr already owns this keeper.
    return new TranslationRun(shared_from_this(), translators_);
}

void TranslationRuns::Keep(TranslationRun* run) {
    {
        std::lock_guard lock(mutex_);
        if (!closed_ && !kept_) {
            kept_ = run;
            return;
        }
    }
    delete run;
}

void TranslationRuns::Close() {
    TranslationRun* kept;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        kept = std::exchange(kept_, nullptr);
    }
    delete kept;
}
