#include "platform/com/interfacedescriptor.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<IID, const InterfaceDescriptor*> byIid;
};

Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

} // namespace

void RegisterInterface(const InterfaceDescriptor& descriptor) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.byIid.emplace(descriptor.iid, &descriptor);
}

const InterfaceDescriptor* FindInterface(REFIID iid) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.byIid.find(iid);
    return found == r.byIid.end() ? nullptr : found->second;
}

HRESULT CallInterfaceMethod(IUnknown* object, REFIID iid, UINT method, CallFrame& frame) {
    const InterfaceDescriptor* descriptor = FindInterface(iid);
    if (!descriptor || !object)
        return E_NOINTERFACE;
    if (method >= descriptor->methodCount)
        return RPC_E_INVALIDMETHOD;
    void* typed = nullptr;
    HRESULT hr = object->QueryInterface(iid, &typed);
    if (FAILED(hr))
        return hr;
    hr = descriptor->methods[method].call(typed, frame);
    static_cast<IUnknown*>(typed)->Release();
    return hr;
}
