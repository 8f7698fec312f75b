#pragma once
// An engine's options, their settings and its error sink as one translation
// after another starts with them. They are kept as one state that is never
// changed once made: a change makes a new one, so that a start reads the
// state without a lock and writes nothing that others write. The settings
// are read from the options again, with the environment that decides some
// of them, only when the options changed (their change count moved, or
// they are another object); options without a change count are read every
// time.

#include "platform/com/comptr.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/enginesettings.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct EngineState : std::enable_shared_from_this<EngineState> {
    // True while the settings are those of the options as they are now.
    bool Fresh() const;

    ComPtr<IDispatch> options;
    // The options' change count, when they have one.
    ComPtr<IEngineOptions> counted;
    LONG changes = 0;
    ComPtr<IDispatch> errorSink;
    std::shared_ptr<const EngineSettings> settings;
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
    // Any thread.
    void SetOptions(IDispatch* options);
    void SetErrorSink(IDispatch* errorSink);

private:
    // Counts the calls reading the published state; states it replaced are
    // freed once none does.
    class Reading {
    public:
        explicit Reading(EngineSettingsCache& cache) : cache_(cache) { ++cache_.readers_; }
        ~Reading() {
            if (--cache_.readers_ == 0 && cache_.retiring_.load(std::memory_order_relaxed))
                cache_.freeRetired();
        }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        EngineSettingsCache& cache_;
    };

    // A fresh state made from the one published, which it replaces.
    std::shared_ptr<const EngineState> renew();
    // With lock_ held: `state` replaces the one published.
    void publish(std::shared_ptr<const EngineState> state);
    // With lock_ held, or taking it: the states replaced, unless read.
    void freeRetired();
    void freeRetiredLocked();

    const EngineVersion engine_;
    // Written by the starts alone, away from what the setters write.
    alignas(64) std::atomic<int> readers_{0};
    alignas(64) std::atomic<const EngineState*> published_{nullptr};
    std::atomic<bool> retiring_{false};
    std::mutex lock_;
    std::shared_ptr<const EngineState> current_;
    // Replaced states some call may still read.
    std::vector<std::shared_ptr<const EngineState>> retired_;
};

template <class Use> auto EngineSettingsCache::With(Use use) {
    {
        Reading reading(*this);
        const EngineState* state = published_.load();
        if (state && state->Fresh())
            return use(*state);
    }
    return use(*renew());
}
