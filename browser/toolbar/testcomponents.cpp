// For tests: a library of toolbar components that write down how they were
// used, under HKCU "Software\Varnel\Quorin\ToolbarTest\<ProgID>", so that a
// test in another process reads it too. Three command objects
// ("QnToolbarTest.Command1" to "3") and an applet ("QnToolbarTest.Applet");
// its icons are the test icons 7 and 8.

#include "framework/ieinfoserver.h"
#include "platform/browser/bandinterfaces.h"
#include "platform/browser/commandtarget.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/com/classregistration.h"
#include "platform/com/combstr.h"
#include "platform/com/dispatchof.h"
#include "platform/com/functionclassfactory.h"
#include "platform/com/inprocserver.h"
#include "platform/engine/appletinterface.h"
#include "platform/registry/scopedkey.h"

#include <string>

namespace {

// The position in this array ties everything together: class i has the ProgID from
// commandProgId(i), and the factory makes Command(i). Reordering the entries changes which class
// answers to which ProgID.
constexpr CLSID kCommandClasses[] = {MakeGuid("{5E1C0A01-6B4D-4C35-9E21-7A0F5D3B9C11}"),
                                     MakeGuid("{5E1C0A02-6B4D-4C35-9E21-7A0F5D3B9C11}"),
                                     MakeGuid("{5E1C0A03-6B4D-4C35-9E21-7A0F5D3B9C11}")};
constexpr CLSID kAppletClass = MakeGuid("{5E1C0A04-6B4D-4C35-9E21-7A0F5D3B9C11}");

std::u16string commandProgId(int index) {
    // Adds one digit: index 0 gives "QnToolbarTest.Command1" and index 2 gives
    // "QnToolbarTest.Command3". This works only while the number stays a single digit.
    return u"QnToolbarTest.Command" + std::u16string(1, char16_t(u'1' + index));
}

// The ProgID's record, made when missing.
class Record {
public:
    explicit Record(const std::u16string& progId) {
        key_.Create(HKEY_CURRENT_USER, u"Software\\Varnel\\Quorin\\ToolbarTest\\" + progId);
    }
    // Reads the stored number and writes it back plus one, with a missing value taken as 0, so the
    // first call stores 1. Nothing in this library resets the counts, so they add up over runs
    // until a test clears the key.
    void count(const char16_t* name) { key_.setNumber(name, key_.number(name).value_or(0) + 1); }
    void setNumber(const char16_t* name, DWORD value) { key_.setNumber(name, value); }
    void setText(const char16_t* name, std::u16string_view text) { key_.setText(name, text); }

private:
    ScopedKey key_;
};

// Stands for the command object kind: RunComponent finds IOleCommandTarget and calls Exec, and
// finds IObjectWithSite and sites it. Each call leaves its trace in the record of the object's own
// ProgID.
class Command : public ComObject<NoNamesDispatch<IDispatch>, IOleCommandTarget, IObjectWithSite> {
public:
    explicit Command(int index) : progId_(commandProgId(index)) {}

    HRESULT QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override { return E_NOTIMPL; }
    HRESULT Exec(const GUID* group, DWORD command, DWORD, VARIANT* in, VARIANT*) override {
        // Execs grows with each call, while Command, Group and Store hold only the latest call's
        // values.
        Record record(progId_);
        record.count(u"Execs");
        record.setNumber(u"Command", command);
        record.setText(u"Group", group ? GuidToString(*group) : u"");
        ComPtr<IIEInfoServer> store;
        // Store becomes 1 only when the input argument carries an object that answers for
        // IIEInfoServer, which shows that the engine store arrived and not just some value.
        if (in && in->vt == VT_UNKNOWN && in->punkVal)
            in->punkVal->QueryInterface(IidOf<IIEInfoServer>, store.putVoid());
        record.setNumber(u"Store", store ? 1 : 0);
        return S_OK;
    }
    HRESULT SetSite(IUnknown* site) override {
        // Sitings and Unsitings are counted apart, so a test can tell that a site was given once
        // over several presses and later taken back.
        Record(progId_).count(site ? u"Sitings" : u"Unsitings");
        // Holds a reference to the site until the next SetSite, so the null call is what releases
        // it.
        site_ = site;
        return S_OK;
    }
    HRESULT GetSite(REFIID iid, void** site) override {
        return site_ ? site_->QueryInterface(iid, site) : E_FAIL;
    }

private:
    std::u16string progId_;
    ComPtr<IUnknown> site_;
};

// Has neither IOleCommandTarget nor IObjectWithSite, so RunComponent leaves it unsited and starts
// it through IDravoAppletInterface.
class Applet : public ComObject<DispatchOf<IDravoAppletInterface>> {
public:
    // Counted in the constructor, so Made tells how many objects were created and, next to
    // Commands, whether each press got a new one.
    Applet() { Record(u"QnToolbarTest.Applet").count(u"Made"); }
    HRESULT Command(LONG command, BSTR text, BSTR pair) override {
        Record record(u"QnToolbarTest.Applet");
        record.count(u"Commands");
        record.setNumber(u"Option", DWORD(command));
        record.setText(u"Text", text ? std::u16string(text, SysStringLen(text)) : u"");
        // A null pair is written as "(null)" to keep it apart from an empty one; a null text is
        // recorded as empty.
        record.setText(u"Pair", pair ? std::u16string(pair, SysStringLen(pair)) : u"(null)");
        return S_OK;
    }
    // The zero handle makes the caller skip bringing a window to the front.
    HRESULT GetHwnd(LONG* window) override {
        *window = 0;
        return S_OK;
    }
    HRESULT Quit(LONG*) override { return S_OK; }
};

std::u16string libraryPath() {
    return ModulePathOf(reinterpret_cast<const void*>(&libraryPath));
}

// Registering and unregistering both walk this list, so whatever one writes the other removes. A
// new test class has to be added here and in DllGetClassObject.
std::vector<ServerClass> classes() {
    std::vector<ServerClass> all;
    for (int i = 0; i < 3; ++i)
        all.push_back({kCommandClasses[i], u"Toolbar test command", commandProgId(i)});
    all.push_back({kAppletClass, u"Toolbar test applet", u"QnToolbarTest.Applet"});
    return all;
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    for (int i = 0; i < 3; ++i)
        if (clsid == kCommandClasses[i])
            return MakeComObject<FunctionClassFactory>(
                       [i] { return ComPtr<IUnknown>(MakeComObject<Command>(i)->unknown()); })
                ->QueryInterface(riid, object);
    if (clsid == kAppletClass)
        return MakeComObject<FunctionClassFactory>(
                   [] { return ComPtr<IUnknown>(MakeComObject<Applet>()->unknown()); })
            ->QueryInterface(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() {
    // The library keeps no count of its objects, so it never offers to be unloaded.
    return S_FALSE;
}

HRESULT DllRegisterServer() {
    // Stops at the first class that fails and returns its code, leaving the classes before it
    // registered.
    for (const ServerClass& serverClass : classes())
        if (HRESULT hr = RegisterInprocServerClass(serverClass, libraryPath()); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT DllUnregisterServer() {
    for (const ServerClass& serverClass : classes())
        UnregisterServerClass(serverClass);
    return S_OK;
}
}
