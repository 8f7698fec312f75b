#include "editor/document/sentencecallbackspool.h"

namespace {

// Whether the pool's reference is the last one: no one else can then take one.
bool onlyPoolHolds(SentenceTranslationCallbacks* object) {
    object->AddRef();
    return object->Release() == 1;
}

} // namespace

ComPtr<SentenceTranslationCallbacks>
SentenceCallbacksPool::Take(std::u16string_view source,
                            const std::vector<POSSettingItem>& settings) {
    ComPtr<SentenceTranslationCallbacks> taken;
    // The oldest first, the one taken last last: asking writes its count,
    // which the engine's thread, most likely still at work on it, would
    // have to fetch back.
    for (size_t step = 1; step <= kept_.size() && !taken; ++step) {
        const size_t at = (last_ + step) % kept_.size();
        if (onlyPoolHolds(kept_[at].get())) {
            taken = kept_[at];
            last_ = at;
        }
    }
    if (!taken) {
        taken = MakeComObject<SentenceTranslationCallbacks>();
        if (kept_.size() < kKept) {
            kept_.push_back(taken);
            last_ = kept_.size() - 1;
        }
    }
    taken->Begin(source, settings);
    return taken;
}
