#pragma once
// Class objects a process registers for its classes (CoRegisterClassObject).
// A class object registered for CLSCTX_LOCAL_SERVER answers other processes
// through a well-known name on the session bus, ClassBusName(clsid), which
// the process owns while the registration is active; suspending the class
// objects gives the names up, so that new clients start a new server.
// Another process answers a class object only while it holds the server
// locked (IClassFactory::LockServer), so that the server does not quit
// between handing it out and making the object asked for.

#include "platform/com/apartment.h"
#include "platform/com/comptr.h"

#include <QString>

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;
constexpr DWORD REGCLS_SUSPENDED = 4;

constexpr HRESULT CO_E_OBJISREG = MakeHResult(0x800401FB);
constexpr HRESULT CO_E_OBJNOTREG = MakeHResult(0x800401FC);

// CO_E_OBJISREG when another process serves the class already.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
HRESULT CoSuspendClassObjects();
// CO_E_OBJISREG when another process took a class's name meanwhile: that
// class is not served to other processes.
HRESULT CoResumeClassObjects();

// The session bus name of a class's running server.
QString ClassBusName(REFCLSID clsid);

// The class object this process registered for `clsid` in one of the
// contexts, usable in the calling apartment; CLASS_E_CLASSNOTAVAILABLE when none.
HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** object);
