/*
 * Publishes snapshots of options, settings and error sink, each replacing the last under the lock.
 * SetOptions publishes one without settings, and the next start finds it stale and has renew read
 * them.
 */
#include "platform/engine/standin/enginesettingscache.h"

#include "platform/engine/standin/engineoptionsobject.h"

// Options without a change count are not fresh even with settings, since nothing could tell of a
// change.
bool EngineState::Fresh() const {
    LONG now = 0;
    return settings && counted && SUCCEEDED(counted->GetChangeCount(&now)) && now == changes;
}

EngineSettingsCache::EngineSettingsCache(EngineVersion engine) : engine_(std::move(engine)) {}

EngineSettingsCache::~EngineSettingsCache() = default;

std::shared_ptr<const EngineState> EngineSettingsCache::published() {
    std::lock_guard guard(lock_);
    return current_;
}

std::shared_ptr<const EngineState> EngineSettingsCache::renew() {
    // Declared before the guard and so destroyed after it: the old state, with the COM objects it
    // may be the last to hold, is released once the lock is free.
    std::shared_ptr<const EngineState> replaced;
    std::lock_guard guard(lock_);
    // Checked again under the lock, as another thread may have renewed the state while this one
    // waited.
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
    replaced = publish(state);
    return state;
}

void EngineSettingsCache::SetOptions(IDispatch* options) {
    auto state = std::make_shared<EngineState>();
    state->options = options;
    state->counted = QueryOf<IEngineOptions>(options);
    std::shared_ptr<const EngineState> replaced;
    std::lock_guard guard(lock_);
    if (current_)
        state->errorSink = current_->errorSink;
    replaced = publish(std::move(state));
}

void EngineSettingsCache::SetErrorSink(IDispatch* errorSink) {
    std::shared_ptr<const EngineState> replaced;
    std::lock_guard guard(lock_);
    // Copying keeps the settings and the count, so a new sink alone does not make the options be
    // read again.
    auto state =
        current_ ? std::make_shared<EngineState>(*current_) : std::make_shared<EngineState>();
    state->errorSink = errorSink;
    replaced = publish(std::move(state));
}

std::shared_ptr<const EngineState>
EngineSettingsCache::publish(std::shared_ptr<EngineState> state) {
    // Numbering starts at 1, so the 0 of an unpublished state matches no published one.
    state->generation = ++publishings_;
    generation_.store(state->generation, std::memory_order_release);
    std::shared_ptr<const EngineState> replaced = std::move(state);
    std::swap(current_, replaced);
    return replaced;
}
