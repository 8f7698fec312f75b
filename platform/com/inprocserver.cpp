/*
 * Loads server libraries by path and finds their exports. Lookups share one table of handles
 * through libraryAt, which loads a library on first request and returns the stored handle
 * afterwards. FreeUnusedServerLibraries removes those that agree to be unloaded.
 */
#include "platform/com/inprocserver.h"

#include "platform/com/activation.h"

#include <QString>

#include <dlfcn.h>
#include <map>
#include <mutex>

namespace {

struct Libraries {
    std::mutex mutex;
    std::map<std::u16string, void*> loaded;
};

Libraries& libraries() {
    // Never deleted, so the table stays usable while other static objects are being destroyed.
    static auto* instance = new Libraries;
    return *instance;
}

void* libraryAt(const std::u16string& path) {
    Libraries& l = libraries();
    // Held through dlopen, so threads asking for one path load it once. The library's static
    // initialisers run under it and must not call back into this table.
    std::lock_guard lock(l.mutex);
    auto found = l.loaded.find(path);
    if (found != l.loaded.end())
        return found->second;
    QByteArray file = QString::fromStdU16String(path).toLocal8Bit();
    void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    // A failed load is not remembered; the next request tries again.
    if (handle)
        l.loaded[path] = handle;
    return handle;
}

} // namespace

HRESULT GetInprocClassObject(const std::u16string& path, REFCLSID clsid, REFIID riid,
                             void** object) {
    void* library = libraryAt(path);
    if (!library)
        return CO_E_DLLNOTFOUND;
    auto getClassObject =
        reinterpret_cast<DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    return getClassObject(clsid, riid, object);
}

void* GetInprocServerExport(const std::u16string& path, const char* name) {
    void* library = libraryAt(path);
    return library ? dlsym(library, name) : nullptr;
}

void PreloadInprocServer(const std::u16string& path) {
    libraryAt(path);
}

void FreeUnusedServerLibraries() {
    Libraries& l = libraries();
    std::lock_guard lock(l.mutex);
    for (auto it = l.loaded.begin(); it != l.loaded.end();) {
        auto canUnload =
            reinterpret_cast<DllCanUnloadNowFunction>(dlsym(it->second, "DllCanUnloadNow"));
        // A library without DllCanUnloadNow stays loaded.
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->second);
            // erase returns the next entry, as the old iterator is no longer valid.
            it = l.loaded.erase(it);
        } else {
            ++it;
        }
    }
}

std::u16string ModulePathOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname).toStdU16String();
}
