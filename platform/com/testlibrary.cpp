// A small in-process server for the activation tests, serving
// ComTest.LibraryWidget.

#include "platform/com/activation.h"
#include "platform/com/inprocserver.h"
#include "platform/com/testclasses.h"
#include "platform/com/testwidget.h"

#include <atomic>

namespace {

// Counts the living LibraryWidgets through their constructor and destructor; DllCanUnloadNow
// agrees to unloading only at 0.
std::atomic<int> liveObjects{0};

class LibraryWidget : public TestWidget {
public:
    LibraryWidget() : TestWidget(u"library") { ++liveObjects; }
    ~LibraryWidget() override { --liveObjects; }
};

std::u16string libraryPath() {
    // An address inside this library is passed so that the path found is the library's, not that
    // of the program which loaded it.
    return ModulePathOf(reinterpret_cast<const void*>(&libraryPath));
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (clsid != CLSID_TestLibraryWidget)
        return CLASS_E_CLASSNOTAVAILABLE;
    ComPtr<IClassFactory> factory = MakeComObject<ClassFactory<LibraryWidget>>();
    // QueryInterface gives the caller its own reference; the local one goes on return, so a
    // refused riid leaves no factory behind.
    return factory->QueryInterface(riid, object);
}

HRESULT DllCanUnloadNow() {
    return liveObjects == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    return RegisterInprocServerClass(TestLibraryClass(), libraryPath());
}

HRESULT DllUnregisterServer() {
    return UnregisterServerClass(TestLibraryClass());
}

} // extern "C"
