#pragma once
// Creating objects of registered classes.
//
// CoGetClassObject looks, in this order, at the class objects this process
// registered, at an in-process server (the shared library named by the
// class's InprocServer32 key, loaded and asked through DllGetClassObject),
// and at a local server: the process that owns the class's name on the
// session bus or, when none does, the program named by LocalServer32,
// started with "-Embedding" and waited for a bounded time until it has
// registered its class object. A local server's objects are used through
// proxies.

#include "platform/com/bstr.h"
#include "platform/com/classfactory.h"
#include "platform/com/classobjects.h"

#include <string_view>

struct COSERVERINFO;

// The entry points of an in-process server library.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* serverInfo, REFIID riid,
                         void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object);

// The CLSID of a ProgID (following CurVer when the ProgID names no CLSID
// itself); CO_E_CLASSSTRING when it is not registered.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// The versioned ProgID of a class, allocated as a BSTR the caller frees;
// REGDB_E_CLASSNOTREG when the class has none.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

// Unloads the in-process server libraries whose DllCanUnloadNow says S_OK.
void CoFreeUnusedLibraries();

// How long activation waits for a started local server to register.
constexpr DWORD LocalServerStartTimeout = 30000;
