#include "platform/engine/standin/standintesting.h"

#include "platform/com/activation.h"

#include <dlfcn.h>

#include <stdexcept>

namespace {

HRESULT callEntryPoint(void* library, const char* name) {
    auto entryPoint = reinterpret_cast<DllRegisterServerFunction>(dlsym(library, name));
    return entryPoint ? entryPoint() : CO_E_ERRORINDLL;
}

} // namespace

ScopedStandInServer::ScopedStandInServer() {
    library_ = dlopen(STANDIN_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        throw std::runtime_error(std::string("cannot load the stand-in engine: ") + dlerror());
    if (FAILED(callEntryPoint(library_, "DllRegisterServer")))
        throw std::runtime_error("the stand-in engine does not register");
    registered_ = true;
}

ScopedStandInServer::~ScopedStandInServer() {
    Unregister();
    dlclose(library_);
}

void ScopedStandInServer::Unregister() {
    if (registered_)
        callEntryPoint(library_, "DllUnregisterServer");
    registered_ = false;
}
