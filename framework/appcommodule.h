#pragma once
// The COM module of a program: its classes (the object map), its lock
// count, and the registration of its classes, its AppID and its type
// library. A program started for COM quits when its last lock goes.

#include "framework/panelcomponents.h"
#include "platform/com/classfactory.h"
#include "platform/com/classregistration.h"

#include <vector>

// One class of the program: its registration and its class object.
struct ObjectMapEntry {
    ServerClass serverClass;
    ComPtr<IUnknown> (*makeClassObject)();
};
using ObjectMap = std::vector<ObjectMapEntry>;

// What the program's registry script registers besides its classes.
struct ServerRegistration {
    GUID appId = GUID_NULL;
    std::u16string appName;
    GUID typeLibrary = GUID_NULL;
    std::u16string typeLibraryName;
    WORD typeLibraryMajor = 1;
    WORD typeLibraryMinor = 0;
    // The program's buttons in the operation panel, which StartComServer
    // registers with the rest (they bring icons, a window system's).
    std::vector<PanelComponent> panelComponents;
};

class AppComModule {
public:
    AppComModule();
    ~AppComModule();
    AppComModule(const AppComModule&) = delete;
    AppComModule& operator=(const AppComModule&) = delete;

    // The program's module (the last one made), or null.
    static AppComModule* Current();

    void Init(const ObjectMap& objectMap);
    LONG Lock();
    // At 0 the class objects are suspended and, when that succeeds, WM_QUIT
    // goes to the main thread. The count after the decrement.
    LONG Unlock();
    LONG GetLockCount() const { return lockCount_; }

    HRESULT RegisterClassObjects(DWORD context, DWORD flags);
    // Revokes the registered class objects once (at process exit).
    void Term();

    // The program's path goes into LocalServer32 and AppID. The panel
    // components are left to StartComServer.
    HRESULT RegisterServer(const ServerRegistration& registration);
    HRESULT UnregisterServer(const ServerRegistration& registration);
    static std::u16string ProgramPath();

    DWORD mainThreadId = 0;

private:
    ObjectMap objectMap_;
    std::vector<DWORD> cookies_;
    volatile LONG lockCount_ = 0;
    bool terminated_ = false;
};

// The application lock: while it is held, a program started for COM does not
// quit. Each does nothing when the program has no module.
void AfxOleLockApp();
void AfxOleUnlockApp();

// An object of the program that holds a lock on its module while it lives.
// One released after the module has gone (a client's release still queued
// when the program ends) unlocks nothing.
template <class Object> class ModuleObject : public Object {
public:
    ModuleObject() { AfxOleLockApp(); }
    ~ModuleObject() override { AfxOleUnlockApp(); }
};

// The lock count of the program's module.
struct ModuleLocks {
    static void Lock() { AfxOleLockApp(); }
    static void Unlock() { AfxOleUnlockApp(); }
};

// Makes ModuleObject<Object>s; LockServer locks the module.
template <class Object> using ModuleClassFactory = ClassFactory<ModuleObject<Object>, ModuleLocks>;

template <class Object> ObjectMapEntry ObjectMapEntryFor(ServerClass serverClass) {
    return {std::move(serverClass), [] {
                return ComPtr<IUnknown>(MakeComObject<ModuleClassFactory<Object>>()->unknown());
            }};
}
