#pragma once
// The translator of an engine's settings, made once and used by one
// translation after another while the settings stay the same object and
// none of its dictionary files changed; a translation that starts after a
// dictionary file was written uses what it holds now.

#include "platform/engine/standin/enginesettings.h"

#include <memory>
#include <mutex>

class TranslatorCache {
public:
    // Any thread.
    std::shared_ptr<const Translator> Get(const std::shared_ptr<const EngineSettings>& settings);

private:
    std::mutex lock_;
    std::shared_ptr<const EngineSettings> settings_;
    std::shared_ptr<const Translator> translator_;
};
