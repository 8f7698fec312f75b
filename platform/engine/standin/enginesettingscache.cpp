#include "platform/engine/standin/enginesettingscache.h"

#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/dictionaryset.h"
#include "platform/engine/standin/profile.h"

EngineSettingsCache::Source EngineSettingsCache::Source::Of(IDispatch* options) {
    Source source;
    source.options = options;
    if (auto counted = ComPtr<IDispatch>(options).query<IEngineOptions>())
        source.counted = SUCCEEDED(counted->GetChangeCount(&source.changes));
    source.synchronousProfile = StandInProfile::Current().has(u"synchronous");
    source.installedByDefault = InstalledDictionariesByDefault();
    return source;
}

bool EngineSettingsCache::Source::Same(const Source& other) const {
    return counted && other.counted && options == other.options && changes == other.changes &&
           synchronousProfile == other.synchronousProfile &&
           installedByDefault == other.installedByDefault;
}

std::shared_ptr<const EngineSettings> EngineSettingsCache::Get(IDispatch* options) {
    // The count is taken before the options are read: a change meanwhile
    // only makes the next call read them again.
    Source source = Source::Of(options);
    {
        std::lock_guard guard(lock_);
        if (settings_ && source.Same(source_))
            return settings_;
    }
    auto settings = std::make_shared<const EngineSettings>(engine_, options);
    std::lock_guard guard(lock_);
    source_ = std::move(source);
    settings_ = settings;
    return settings;
}
