#include "platform/engine/standin/translatorcache.h"

std::shared_ptr<const Translator>
TranslatorCache::Get(const std::shared_ptr<const EngineSettings>& settings) {
    std::shared_ptr<const Translator> kept;
    {
        std::lock_guard guard(lock_);
        if (settings_ == settings)
            kept = translator_;
    }
    // The files are looked at outside the lock, as dictionaries are loaded.
    if (kept && kept->dictionaries().FilesUnchanged())
        return kept;
    auto made = std::make_shared<const Translator>(settings->MakeTranslator());
    std::lock_guard guard(lock_);
    settings_ = settings;
    translator_ = made;
    return made;
}
