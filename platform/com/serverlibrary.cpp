/*
 * Runs one entry point without arguments between dlopen and dlclose, and records in the outcome
 * how far it got.
 */
#include "platform/com/serverlibrary.h"

#include "platform/com/activation.h"

#include <dlfcn.h>

ServerLibraryCall CallServerLibraryEntry(const std::string& path, const char* entry) {
    ServerLibraryCall call;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        call.error = why ? why : path;
        return call;
    }
    auto function = reinterpret_cast<DllRegisterServerFunction>(dlsym(library, entry));
    if (!function) {
        // The text is copied into call.error before dlclose, since a later dl call may overwrite
        // dlerror's buffer.
        const char* why = dlerror();
        call.outcome = ServerLibraryCall::NoEntry;
        call.error = why ? why : entry;
    } else {
        call.outcome = ServerLibraryCall::Called;
        call.result = function();
    }
    dlclose(library);
    return call;
}
