/*
 * Keeps the process-wide table from IID to interface descriptor and uses it to call methods by
 * number. Descriptors are stored as pointers, not copied. Registration and lookup take the same
 * mutex, which is released before a method runs, so the method may look up interfaces itself.
 */
#include "platform/com/interfacedescriptor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<IID, const InterfaceDescriptor*> byIid;
};

Registry& registry() {
    // Created on first use, since registration may come from static initialisers in any order, and
    // never deleted.
    static Registry* instance = new Registry;
    return *instance;
}

// Tables are registered while libraries load, where nothing could catch
// an error: a table that cannot be told apart from another ends the
// program with a message naming both.
[[noreturn]] void refuse(const char* why, const InterfaceDescriptor& descriptor,
                         const InterfaceDescriptor* other) {
    std::string iid;
    // GUID text is plain ASCII, so narrowing each character loses nothing.
    for (char16_t c : GuidToString(descriptor.iid))
        iid += char(c);
    std::fprintf(stderr, "Interface table %s %s: %s%s%s\n", descriptor.name, iid.c_str(), why,
                 other ? " " : "", other ? other->name : "");
    std::abort();
}

// The same interface's table, once in each shared object that holds it.
bool sameTable(const InterfaceDescriptor& a, const InterfaceDescriptor& b) {
    // Descriptors from two shared objects have different addresses, so name and method count are
    // compared instead.
    return std::strcmp(a.name, b.name) == 0 && a.methodCount == b.methodCount;
}

} // namespace

void RegisterInterface(const InterfaceDescriptor& descriptor) {
    if (descriptor.iid == GUID_NULL)
        refuse("has no IID", descriptor, nullptr);
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // emplace keeps an existing entry: the first descriptor registered stays in use and a matching
    // later one is ignored.
    auto [found, added] = r.byIid.emplace(descriptor.iid, &descriptor);
    if (!added && found->second != &descriptor && !sameTable(*found->second, descriptor))
        refuse("has the IID of", descriptor, found->second);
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
    // The table's call casts its void pointer straight to the interface, so it needs the pointer
    // QueryInterface gives for `iid`, not `object` itself.
    HRESULT hr = object->QueryInterface(iid, &typed);
    if (FAILED(hr))
        return hr;
    hr = descriptor->methods[method].call(typed, frame);
    // Balances the reference from QueryInterface, whether the method succeeded or failed.
    static_cast<IUnknown*>(typed)->Release();
    return hr;
}
