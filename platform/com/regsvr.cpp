// regsvr: registers the classes of in-process server libraries, as their
// installers would: "regsvr library..." calls each library's
// DllRegisterServer, "regsvr -u library..." its DllUnregisterServer.

#include "platform/com/activation.h"
#include "platform/com/apartment.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv) {
    bool unregister = argc > 1 && std::strcmp(argv[1], "-u") == 0;
    int first = unregister ? 2 : 1;
    if (first >= argc) {
        std::fprintf(stderr, "usage: regsvr [-u] library...\n");
        return 2;
    }
    CoInitialize(nullptr);
    int failures = 0;
    for (int i = first; i < argc; ++i) {
        void* library = dlopen(argv[i], RTLD_NOW | RTLD_LOCAL);
        const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
        auto call =
            library ? reinterpret_cast<DllRegisterServerFunction>(dlsym(library, entry)) : nullptr;
        HRESULT hr = call ? call() : E_FAIL;
        if (FAILED(hr)) {
            std::fprintf(stderr, "regsvr: %s of %s failed (%s)\n", entry, argv[i],
                         library ? (call ? "it failed" : "no such entry") : dlerror());
            ++failures;
        }
    }
    CoUninitialize();
    return failures ? 1 : 0;
}
