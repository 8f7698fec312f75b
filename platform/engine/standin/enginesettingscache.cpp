#include "platform/engine/standin/enginesettingscache.h"

#include "platform/engine/standin/engineoptionsobject.h"

bool EngineState::Fresh() const {
    LONG now = 0;
    return settings && counted && SUCCEEDED(counted->GetChangeCount(&now)) && now == changes;
}

EngineSettingsCache::EngineSettingsCache(EngineVersion engine) : engine_(std::move(engine)) {}

EngineSettingsCache::~EngineSettingsCache() = default;

std::shared_ptr<const EngineState> EngineSettingsCache::renew() {
    std::lock_guard guard(lock_);
    if (current_ && current_->Fresh())
        return current_;
    auto state = std::make_shared<EngineState>();
    if (current_) {
        state->options = current_->options;
        state->counted = current_->counted;
        state->errorSink = current_->errorSink;
    }
    if (!state->options) {
        state->options = MakeComObject<EngineOptionsObject>(engine_.systemDictionary);
        state->counted = state->options.query<IEngineOptions>();
    }
    // The count is taken before the options are read: a change meanwhile
    // only makes the next start read them again.
    if (state->counted && FAILED(state->counted->GetChangeCount(&state->changes)))
        state->counted = nullptr;
    state->settings = std::make_shared<const EngineSettings>(engine_, state->options.get());
    publish(state);
    return state;
}

void EngineSettingsCache::SetOptions(IDispatch* options) {
    auto state = std::make_shared<EngineState>();
    state->options = options;
    state->counted = QueryOf<IEngineOptions>(options);
    std::lock_guard guard(lock_);
    if (current_)
        state->errorSink = current_->errorSink;
    publish(std::move(state));
}

void EngineSettingsCache::SetErrorSink(IDispatch* errorSink) {
    std::lock_guard guard(lock_);
    auto state =
        current_ ? std::make_shared<EngineState>(*current_) : std::make_shared<EngineState>();
    state->errorSink = errorSink;
    publish(std::move(state));
}

void EngineSettingsCache::publish(std::shared_ptr<const EngineState> state) {
    published_.store(state.get());
    if (current_)
        retired_.push_back(std::move(current_));
    current_ = std::move(state);
    retiring_.store(!retired_.empty(), std::memory_order_relaxed);
    freeRetiredLocked();
}

void EngineSettingsCache::freeRetired() {
    std::lock_guard guard(lock_);
    freeRetiredLocked();
}

// A read that begins once they were replaced finds a newer state.
void EngineSettingsCache::freeRetiredLocked() {
    if (retired_.empty() || readers_.load() != 0)
        return;
    retired_.clear();
    retiring_.store(false, std::memory_order_relaxed);
}
