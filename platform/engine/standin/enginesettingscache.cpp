#include "platform/engine/standin/enginesettingscache.h"

#include "platform/com/comptr.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/dictionaryset.h"
#include "platform/engine/standin/profile.h"

namespace {

// False for options without a change count.
bool changeCountOf(IDispatch* options, LONG& changes) {
    auto counted = QueryOf<IEngineOptions>(options);
    return counted && SUCCEEDED(counted->GetChangeCount(&changes));
}

} // namespace

EngineSettingsCache::Source::Source(IDispatch* options, LONG changes, bool counted)
    : options(options), changes(changes), counted(counted), profile(kProfileVariable),
      installedByDefault(kInstalledDictionariesVariable) {}

bool EngineSettingsCache::Source::Same(IDispatch* otherOptions, LONG otherChanges,
                                       bool otherCounted) const {
    return counted && otherCounted && options.get() == otherOptions && changes == otherChanges &&
           profile.Unchanged() && installedByDefault.Unchanged();
}

std::shared_ptr<const EngineSettings> EngineSettingsCache::Get(IDispatch* options) {
    // The count is taken before the options are read: a change meanwhile
    // only makes the next call read them again.
    LONG changes = 0;
    const bool counted = changeCountOf(options, changes);
    {
        std::lock_guard guard(lock_);
        if (settings_ && source_->Same(options, changes, counted))
            return settings_;
    }
    Source source(options, changes, counted);
    auto settings = std::make_shared<const EngineSettings>(engine_, options);
    std::lock_guard guard(lock_);
    source_.emplace(std::move(source));
    settings_ = settings;
    return settings;
}
