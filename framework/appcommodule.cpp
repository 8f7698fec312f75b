/*
 * Keeps a program's COM classes registered while clients use them, and writes or removes their
 * registry entries. Init must supply the object map first, since registration at run time and in
 * the registry both walk it. Locks taken through the free functions reach the newest module, and
 * the last unlock starts the program's end. Cookies collected at registration are what Term later
 * revokes.
 */
#include "framework/appcommodule.h"

#include "framework/lateboundcalls.h"
#include "platform/com/apartment.h"
#include "platform/com/classobjects.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/module.h"
#include "platform/win/sync.h"

#include <QFileInfo>
#include <QString>

namespace {

// Not owned; the constructor and destructor of the module maintain it.
AppComModule* current = nullptr;

std::u16string programFileName() {
    return QFileInfo(QString::fromStdU16String(AppComModule::ProgramPath()))
        .fileName()
        .toStdU16String();
}

} // namespace

std::u16string AppComModule::ProgramPath() {
    char path[4096] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return QString::fromLocal8Bit(path, int(length)).toStdU16String();
}

AppComModule::AppComModule() {
    current = this;
}

AppComModule::~AppComModule() {
    // Term runs while the module is still current, so objects released by the revocation can still
    // unlock it.
    Term();
    // An older module that goes must not clear a newer one's entry. When the newest goes, the
    // result is null, not the older module.
    if (current == this)
        current = nullptr;
}

AppComModule* AppComModule::Current() {
    return current;
}

void AppComModule::Init(const ObjectMap& objectMap) {
    objectMap_ = objectMap;
}

LONG AppComModule::Lock() {
    return InterlockedIncrement(&lockCount_);
}

LONG AppComModule::Unlock() {
    // The decision uses the value returned by the decrement, not a second read of lockCount_, so
    // of several threads unlocking at once just one sees 0.
    LONG left = InterlockedDecrement(&lockCount_);
    // Suspending comes before the quit message, so no new activation reaches a class object while
    // the program is ending. mainThreadId starts at 0 and has to be set before the last unlock.
    if (left == 0 && CoSuspendClassObjectsIfAvailable() == 0)
        PostThreadMessage(mainThreadId, WM_QUIT, 0, 0);
    return left;
}

void AfxOleLockApp() {
    if (AppComModule* module = AppComModule::Current())
        module->Lock();
}

void AfxOleUnlockApp() {
    if (AppComModule* module = AppComModule::Current())
        module->Unlock();
}

HRESULT AppComModule::RegisterClassObjects(DWORD context, DWORD flags) {
    for (const ObjectMapEntry& entry : objectMap_) {
        DWORD cookie = 0;
        ComPtr<IUnknown> classObject = entry.makeClassObject();
        HRESULT hr = CoRegisterClassObject(entry.serverClass.clsid, classObject.get(), context,
                                           flags, &cookie);
        // Classes registered before the failure stay registered; their cookies are already stored,
        // so Term revokes them.
        if (FAILED(hr))
            return hr;
        cookies_.push_back(cookie);
    }
    return S_OK;
}

void AppComModule::Term() {
    // A module that registered nothing skips CoUninitialize and is marked as finished. The flag
    // also makes the destructor's call harmless after an explicit Term.
    if (terminated_ || cookies_.empty()) {
        terminated_ = true;
        return;
    }
    try {
        for (DWORD cookie : cookies_)
            if (FAILED(CoRevokeClassObject(cookie)))
                break;
        cookies_.clear();
        CoUninitialize();
    } catch (...) {
    }
    terminated_ = true;
}

HRESULT AppComModule::RegisterServer(const ServerRegistration& registration) {
    HRESULT first = S_OK;
    // Remembers the first failure without stopping. If the first class fails and the second
    // succeeds, both are attempted and the first one's code is returned.
    auto keep = [&](HRESULT hr) {
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    };
    if (registration.appId != GUID_NULL)
        keep(RegisterAppId(registration.appId, registration.appName, programFileName()));
    for (const ObjectMapEntry& entry : objectMap_)
        keep(RegisterLocalServerClass(entry.serverClass, AppComModule::ProgramPath()));
    if (registration.typeLibrary != GUID_NULL)
        keep(RegisterTypeLibrary(registration.typeLibrary, registration.typeLibraryMajor,
                                 registration.typeLibraryMinor, registration.typeLibraryName,
                                 AppComModule::ProgramPath()));
    return first;
}

HRESULT AppComModule::UnregisterServer(const ServerRegistration& registration) {
    if (registration.appId != GUID_NULL)
        UnregisterAppId(registration.appId, programFileName());
    for (const ObjectMapEntry& entry : objectMap_)
        UnregisterServerClass(entry.serverClass);
    if (registration.typeLibrary != GUID_NULL)
        UnregisterTypeLibrary(registration.typeLibrary, registration.typeLibraryMajor,
                              registration.typeLibraryMinor);
    // The results of the single removals are not looked at, so S_OK means that the steps were run,
    // not that every entry existed.
    return S_OK;
}
