#include "engine/standinenginesetup.h"

#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"
#include "platform/engine/translationenginelocator.h"

#include <QFile>
#include <QString>

#include <cstdlib>
#include <dlfcn.h>

namespace {

bool locatorLibraryExists() {
    const auto library = ClassesRoot::ReadDefault(ClassKeyName(CLSID_TranslationEngineLocator) +
                                                  u"\\InprocServer32");
    // An in-process entry counts only while its file exists. With that entry absent or empty, a
    // LocalServer32 key is enough by its presence; its value is not tested as a path.
    if (library && !library->empty())
        return QFile::exists(QString::fromStdU16String(*library));
    return ClassesRoot::ReadDefault(ClassKeyName(CLSID_TranslationEngineLocator) +
                                    u"\\LocalServer32")
        .has_value();
}

} // namespace

std::string StandInEngineLibraryPath() {
    if (const char* named = std::getenv("QN_STANDIN_ENGINE_LIBRARY"); named && *named)
        return named;
    return STANDIN_ENGINE_LIBRARY;
}

bool EnsureTranslationEngineRegistered() {
    if (locatorLibraryExists())
        return true;
    // The library stays loaded: the classes it registers are created from it.
    void* library = dlopen(StandInEngineLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    auto registerServer =
        reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
    return registerServer && SUCCEEDED(registerServer()) && locatorLibraryExists();
}
