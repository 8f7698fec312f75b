#pragma once
// The active object of a class: the running instance a program registers
// so that others find it (RegisterActiveObject), in this process or, through
// a well-known name on the session bus, in another.

#include "platform/com/comptr.h"

constexpr DWORD ACTIVEOBJECT_STRONG = 0x0;
constexpr DWORD ACTIVEOBJECT_WEAK = 0x1;

// The table keeps a reference on `object` until it is revoked.
// CO_E_OBJISREG when another process registered the class's object already.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
HRESULT RevokeActiveObject(DWORD cookie, void* reserved);
// MK_E_UNAVAILABLE when no process has registered one.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);
