#include "editor/document/sentencecallbackspool.h"

namespace {

// Whether the pool's reference is the last one: no one else can then take one.
bool onlyPoolHolds(SentenceTranslationCallbacks* object) {
    object->AddRef();
    return object->Release() == 1;
}

} // namespace

ComPtr<SentenceTranslationCallbacks>
SentenceCallbacksPool::Take(std::u16string source, std::vector<POSSettingItem> settings) {
    ComPtr<SentenceTranslationCallbacks> taken;
    for (const ComPtr<SentenceTranslationCallbacks>& kept : kept_) {
        if (onlyPoolHolds(kept.get())) {
            taken = kept;
            break;
        }
    }
    if (!taken) {
        taken = MakeComObject<SentenceTranslationCallbacks>();
        if (kept_.size() < kKept)
            kept_.push_back(taken);
    }
    taken->Begin(std::move(source), std::move(settings));
    return taken;
}
