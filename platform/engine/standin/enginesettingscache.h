#pragma once
// An engine's options, their settings and its error sink as one translation
// after another starts with them. They are kept as one state that is never
// changed once made: a change makes a new one, so that a start only holds
// the state it read and writes nothing that the engine's threads write.
// The settings are read from the options again, with the environment that
// decides some of them, only when the options changed (their change count
// moved, or they are another object); options without a change count are
// read every time.

#include "platform/com/comptr.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/enginesettings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

struct EngineState : std::enable_shared_from_this<EngineState> {
    // True while the settings are those of the options as they are now.
    bool Fresh() const;

    ComPtr<IDispatch> options;
    // The options' change count, when they have one.
    ComPtr<IEngineOptions> counted;
    LONG changes = 0;
    ComPtr<IDispatch> errorSink;
    std::shared_ptr<const EngineSettings> settings;
    // Told by its cache as it publishes it: each state its own.
    uint64_t generation = 0;
};

class EngineSettingsCache {
public:
    explicit EngineSettingsCache(EngineVersion engine);
    ~EngineSettingsCache();
    EngineSettingsCache(const EngineSettingsCache&) = delete;
    EngineSettingsCache& operator=(const EngineSettingsCache&) = delete;

    // Any thread: use(state) with the state as it is now, its options made
    // at the first asking; what use returns.
    template <class Use> auto With(Use use);
    // The same, with `held` (or null) used without the lock while it is
    // still the state published and fresh, as a translation that starts
    // with the state of the one before usually can.
    template <class Use> auto With(const EngineState* held, Use use);
    // Any thread.
    void SetOptions(IDispatch* options);
    void SetErrorSink(IDispatch* errorSink);

private:
    // The state published now, or null before the first.
    std::shared_ptr<const EngineState> published();
    // A fresh state made from the one published, which it replaces.
    std::shared_ptr<const EngineState> renew();
    // With lock_ held: `state` replaces the one published, which is handed
    // back to be let go outside the lock.
    [[nodiscard]] std::shared_ptr<const EngineState> publish(std::shared_ptr<EngineState> state);

    const EngineVersion engine_;
    // Taken for a moment by each start; only setters and stale settings
    // replace the state.
    std::mutex lock_;
    std::shared_ptr<const EngineState> current_;
    uint64_t publishings_ = 0;
    // The generation of `current_`, read without the lock.
    std::atomic<uint64_t> generation_{0};
};

template <class Use> auto EngineSettingsCache::With(Use use) {
    std::shared_ptr<const EngineState> state = published();
    if (!state || !state->Fresh())
        state = renew();
    return use(*state);
}

template <class Use> auto EngineSettingsCache::With(const EngineState* held, Use use) {
    if (held && held->generation == generation_.load(std::memory_order_acquire) && held->Fresh())
        return use(*held);
    return With(use);
}
