/*
 * Test helpers that stand in for a client's surroundings. ScopedStandInServer loads the engine
 * library and keeps its classes registered for its own lifetime, calling the entry points by name.
 * ObjectApartment makes an object on a thread of its own and hands it to the constructing thread
 * through a marshalling stream, then keeps that thread serving calls until destruction.
 */
#include "platform/engine/standin/standintesting.h"

#include "platform/com/activation.h"
#include "platform/com/interthreadmarshal.h"

#include <dlfcn.h>

#include <future>
#include <stdexcept>

namespace {

// The one function type fits both registering and unregistering, as each entry point takes no
// arguments and returns an HRESULT.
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

HRESULT ScopedStandInServer::CanUnloadNow() const {
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(library_, "DllCanUnloadNow"));
    return canUnload ? canUnload() : CO_E_ERRORINDLL;
}

// May be called before the destructor runs; the flag makes the second call harmless.
void ScopedStandInServer::Unregister() {
    if (registered_)
        callEntryPoint(library_, "DllUnregisterServer");
    registered_ = false;
}

ObjectApartment::ObjectApartment(const std::function<ComPtr<IUnknown>()>& make, REFIID iid) {
    const IID handedAs = iid;
    std::promise<IStream*> handedOver;
    std::future<IStream*> stream = handedOver.get_future();
    // `make` is used only before the stream is handed over.
    thread_ = std::thread([this, &make, handedAs, handedOver = std::move(handedOver)]() mutable {
        CoInitialize(nullptr);
        // Set before the promise is fulfilled, so the destructor can rely on it once the
        // constructor has returned.
        waker_ = CurrentWaker();
        IStream* marshalled = nullptr;
        if (ComPtr<IUnknown> made = make())
            CoMarshalInterThreadInterfaceInStream(handedAs, made.get(), &marshalled);
        // Fulfilled even when nothing was made or marshalled. The constructor then gets a null
        // stream and leaves object_ empty instead of waiting forever.
        handedOver.set_value(marshalled);
        WaitServingCalls([this] { return finished_.load(); });
        CoUninitialize();
    });
    if (IStream* marshalled = stream.get())
        CoGetInterfaceAndReleaseStream(marshalled, handedAs, object_.putVoid());
}

ObjectApartment::~ObjectApartment() {
    // The order matters: the object is released while its thread still serves calls, and finished_
    // is set before the wake so that the woken wait sees it and ends. Joining earlier would block
    // for good.
    object_ = nullptr;
    finished_ = true;
    waker_->wake();
    thread_.join();
}
