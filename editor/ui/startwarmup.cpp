#include "editor/ui/startwarmup.h"

#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"
#include "platform/com/inprocserver.h"
#include "platform/engine/translationenginelocator.h"
#include "platform/registry/hivefiles.h"

#include <QFontDatabase>
#include <QImageReader>

StartWarmUp::StartWarmUp() : thread_([this] { run(); }) {}

StartWarmUp::~StartWarmUp() {
    EndWarmUp();
}

void StartWarmUp::ApplicationMade() {
    std::lock_guard lock(mutex_);
    next_ = Next::Go;
    changed_.notify_all();
}

void StartWarmUp::EndWarmUp() {
    {
        std::lock_guard lock(mutex_);
        if (next_ == Next::Wait)
            next_ = Next::Stop;
        changed_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
}

void StartWarmUp::run() {
    // Only a head start: whatever fails here fails again where it is needed,
    // and is reported there.
    try {
        // In the order the user-interface thread comes to need them; the
        // look-up of the engine's library reads the machine hive.
        CurrentUserHive();
        const auto library = ClassesRoot::ReadDefault(ClassKeyName(CLSID_TranslationEngineLocator) +
                                                      u"\\InprocServer32");
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return next_ != Next::Wait; });
            if (next_ == Next::Stop)
                return;
        }
        QImageReader::supportedImageFormats();
        QFontDatabase::families();
        if (library && !library->empty())
            PreloadInprocServer(*library);
    } catch (...) {
    }
}
