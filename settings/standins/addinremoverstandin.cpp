// The Office add-in remover's stand-in: registers its class on
// DllRegisterServer and removes it on DllUnregisterServer, and records each
// of these and each call of its method ("Remove <wait time> <ProgID>").

#include "platform/com/activation.h"
#include "platform/com/classregistration.h"
#include "platform/com/combstr.h"
#include "platform/com/dispatchof.h"
#include "platform/com/inprocserver.h"
#include "platform/com/interfacedefinitions.h"
#include "settings/standins/standinrecords.h"

#include <QString>

#include <atomic>

// Both arguments of the method travel by reference, hence the pointers even though the
// implementation here only reads them.
class IDelOfficeAddin : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDelOfficeAddin, IDispatch, "{5B1E7A30-8C2D-4F6E-A913-2D74C05B8E61}");
    virtual HRESULT RemoveAddin(LONG* waitTime, BSTR* addinProgId) = 0;
};

// The table has to agree with the declaration above: two parameters, those at positions 0 and 1
// both going in and out.
COM_INTERFACE_TABLE(IDelOfficeAddin,
                    COM_METHOD_INOUT(0x60030000, RemoveAddin, 2, InOutParameters(0, 1)));
// Declared here alone, so compiled here.
COM_INTERFACE_DEFINITIONS(IDelOfficeAddin);

namespace {

constexpr CLSID CLSID_DelOfficeAddinClass = MakeGuid("{5B1E7A31-8C2D-4F6E-A913-2D74C05B8E61}");
constexpr char kRecord[] = "AddinRemover";

// Counts the remover objects that exist; atomic, so that objects made and released on different
// threads keep it right.
std::atomic<int> liveObjects{0};

// Registering and unregistering share this one description, so what is removed is what was
// written.
ServerClass removerClass() {
    return {CLSID_DelOfficeAddinClass, u"DelOfficeAddinClass",
            u"QnDelOfficeAddin.DelOfficeAddinClass"};
}

// Only records the call and reports success; it removes no add-in.
class DelOfficeAddin : public ComObject<DispatchOf<IDelOfficeAddin>> {
public:
    DelOfficeAddin() { ++liveObjects; }
    ~DelOfficeAddin() override { --liveObjects; }

    HRESULT RemoveAddin(LONG* waitTime, BSTR* addinProgId) override {
        // Both pointers are required, but a null BSTR behind `addinProgId` is accepted as an empty
        // string, as is usual in COM. A wait time of 5 with "A.B" records "Remove 5 A.B".
        if (!waitTime || !addinProgId)
            return E_POINTER;
        const std::u16string progId(*addinProgId ? *addinProgId : u"");
        RecordStandInCall(kRecord, "Remove " + std::to_string(*waitTime) + " " +
                                       QString::fromStdU16String(progId).toStdString());
        return S_OK;
    }
};

std::u16string libraryPath() {
    // The address of this function lies in this library, so the path found is the library's and
    // not that of the program that loaded it.
    return ModulePathOf(reinterpret_cast<const void*>(&libraryPath));
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (clsid != CLSID_DelOfficeAddinClass)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The caller's reference comes from QueryInterface; the one held here is dropped on return,
    // which frees the factory if the interface was refused.
    ComPtr<IClassFactory> factory = MakeComObject<ClassFactory<DelOfficeAddin>>();
    return factory->QueryInterface(riid, object);
}

HRESULT DllCanUnloadNow() {
    // Unloading while an object lives would take away the code its methods run.
    return liveObjects == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    // Recorded first, so that the call shows even when the registration fails.
    RecordStandInCall(kRecord, "Register");
    return RegisterInprocServerClass(removerClass(), libraryPath());
}

HRESULT DllUnregisterServer() {
    RecordStandInCall(kRecord, "Unregister");
    return UnregisterServerClass(removerClass());
}

} // extern "C"
