#pragma once
// What the process knows of an interface at run time: its IID, name and
// methods, how to call a method of an object by its place in the table, and
// how to make the proxy that forwards its calls to another apartment or
// process. Interface tables (interfacetable.h) make one per interface and
// register it; IDispatch and IClassFactory have hand-written ones.

#include "platform/com/callframe.h"

#include <cstdint>

class IDispatch;
class ObjectProxy;
class InterfaceProxyRoot;

struct TableMethodInfo {
    // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT.
    WORD kind;
    DISPID dispId;
    const char* name;
    UINT arity;
    // Bit n set: parameter n is a pointer ([out], or [in, out] with inOut).
    uint32_t pointerParameters;
    uint32_t inOutParameters;
    // Calls the method on `object` (the interface's own pointer) with the
    // frame's arguments; the [out] values replace the [in] ones.
    HRESULT (*call)(void* object, CallFrame& frame);
};

struct InterfaceDescriptor {
    IID iid;
    const char* name;
    const TableMethodInfo* methods;
    size_t methodCount;
    // The base interface's descriptor, null when the base has no table.
    const InterfaceDescriptor* base;
    void* (*toBase)(void* object);
    // A proxy of the interface for `owner`; null when the interface has none.
    InterfaceProxyRoot* (*makeProxy)(ObjectProxy& owner);
    // The interface's own IDispatch; null when it does not derive from IDispatch.
    IDispatch* (*toDispatch)(void* object);
};

// Makes `descriptor` known by its IID; it must live as long as the process.
// A null IID, or an IID that another interface's table has, ends the
// program with a message: one IID means one layout.
void RegisterInterface(const InterfaceDescriptor& descriptor);
// Null for an interface without a table.
const InterfaceDescriptor* FindInterface(REFIID iid);

// Runs method `method` of interface `iid` on `object` with the frame's
// arguments, as a proxy's call arrives: E_NOINTERFACE when the interface has
// no table here or the object does not answer it.
HRESULT CallInterfaceMethod(IUnknown* object, REFIID iid, UINT method, CallFrame& frame);
