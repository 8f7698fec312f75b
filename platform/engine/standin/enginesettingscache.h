#pragma once
// An engine's settings as one translation after another uses them: read
// from its options object again only when the options changed (their change
// count moved, or they are another object) or the environment that decides
// some of them did. Options without a change count are read every time.

#include "platform/com/comptr.h"
#include "platform/engine/standin/enginesettings.h"
#include "platform/engine/standin/environmentvalue.h"

#include <memory>
#include <mutex>
#include <optional>

class EngineSettingsCache {
public:
    explicit EngineSettingsCache(EngineVersion engine) : engine_(std::move(engine)) {}

    // Any thread; `options` may be null.
    std::shared_ptr<const EngineSettings> Get(IDispatch* options);

private:
    // What the settings were read under.
    struct Source {
        // Reads the environment now.
        Source(IDispatch* options, LONG changes, bool counted);

        bool Same(IDispatch* options, LONG changes, bool counted) const;

        ComPtr<IDispatch> options;
        LONG changes = 0;
        bool counted = false;
        EnvironmentValue profile;
        EnvironmentValue installedByDefault;
    };

    const EngineVersion engine_;
    std::mutex lock_;
    std::optional<Source> source_;
    std::shared_ptr<const EngineSettings> settings_;
};
