/*
 * Exercises the server library from the client's side: each test holds a ScopedStandInServer,
 * which loads and registers the library, and then reaches its classes through ProgIDs,
 * CoCreateInstance or a class factory. The tests cover registration and its removal, the unload
 * answer as objects and locks come and go, and a dictionary look-up. The counts behind the unload
 * answer are shared by the whole library, so the unload test first waits for them to settle.
 */
#include "platform/com/activation.h"
#include "platform/com/classobjects.h"
#include "platform/com/combstr.h"
#include "platform/engine/appletinterface.h"
#include "platform/engine/dictionarybrowser.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/engine/translationenginelocator.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD kClassContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// Engine threads of earlier tests may still let their last objects go.
HRESULT canUnloadSoon(const ScopedStandInServer& server) {
    HRESULT hr = server.CanUnloadNow();
    // The condition passed to the wait is never true, so each round lasts its full limit of 10
    // while incoming calls are still served, which lets other threads release objects. After 500
    // rounds the last answer is returned as it is, and the caller's assertion reports it.
    for (int tries = 0; hr != S_OK && tries < 500; ++tries) {
        WaitServingCalls([] { return false; }, 10);
        hr = server.CanUnloadNow();
    }
    return hr;
}

} // namespace

TEST(StandInServer, RegistersItsClassesByProgIDAndTheLocatorWithoutOne) {
    ScopedStandInServer server;
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(std::u16string(kPreferencesProgId).c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_StandInPreferences);
    ASSERT_EQ(CLSIDFromProgID(std::u16string(kDictionaryBrowserProgId).c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_StandInDictionaryBrowser);
    LPOLESTR progId = nullptr;
    // The locator is registered by its CLSID alone, so the reverse lookup has no ProgID to return
    // although the activation below succeeds.
    EXPECT_EQ(ProgIDFromCLSID(CLSID_TranslationEngineLocator, &progId), REGDB_E_CLASSNOTREG);

    ComPtr<IDispatch> locator;
    ASSERT_EQ(CoCreateInstance(CLSID_TranslationEngineLocator, nullptr, kClassContext,
                               IID_IDispatch, locator.putVoid()),
              S_OK);
    EXPECT_TRUE(locator.query<ITranslationEngineLocator>());

    // Unregistering early leaves the library loaded, so the failures below come from the missing
    // registration. The destructor's own call to Unregister then does nothing.
    server.Unregister();
    EXPECT_EQ(CLSIDFromProgID(std::u16string(kPreferencesProgId).c_str(), &clsid),
              CO_E_CLASSSTRING);
    ComPtr<IDispatch> none;
    EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_TranslationEngineLocator, nullptr, kClassContext,
                                        IID_IDispatch, none.putVoid())));
}

TEST(StandInServer, CanBeUnloadedOnlyWithoutObjectsAndLocks) {
    ScopedStandInServer server;
    // The count must start from zero, or an object left by an earlier test would spoil the S_OK
    // checks further down.
    ASSERT_EQ(canUnloadSoon(server), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_StandInOptions, CLSCTX_INPROC_SERVER, nullptr,
                               IID_IClassFactory, factory.putVoid()),
              S_OK);
    ComPtr<IUnknown> options;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, options.putVoid()), S_OK);
    EXPECT_EQ(server.CanUnloadNow(), S_FALSE);
    options = nullptr;
    // The factory is still held here, which shows that it does not count as an object in use; only
    // the options object did.
    EXPECT_EQ(server.CanUnloadNow(), S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(server.CanUnloadNow(), S_FALSE);
    // Each lock needs its matching unlock, since the lock count lives in the library and would
    // otherwise outlast this test.
    factory->LockServer(FALSE);
    EXPECT_EQ(server.CanUnloadNow(), S_OK);

    ComPtr<IUnknown> aggregated;
    EXPECT_EQ(factory->CreateInstance(factory.get(), IID_IUnknown, aggregated.putVoid()),
              CLASS_E_NOAGGREGATION);
}

// The quick window's look-up: the browser made by the ProgID its engine names
// and shown on a word through the applet interface (Command, GetHwnd). The
// helper interface that shares the applet's IID range is another object's.
TEST(StandInServer, DictionaryBrowserShowsAWordThroughTheAppletInterface) {
    ScopedStandInServer server;
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(std::u16string(kDictionaryBrowserProgId).c_str(), &clsid), S_OK);
    ComPtr<IDravoAppletInterface> applet;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<IDravoAppletInterface>,
                               applet.putVoid()),
              S_OK);
    EXPECT_EQ(applet->Command(0, ComBstr(std::u16string_view(u"book")).get(),
                              ComBstr(std::u16string_view(u"English to Japanese")).get()),
              S_OK);
    // Starts at a value other than the expected 0, so the check proves that GetHwnd wrote its
    // result. In the same way, visible starts at 0 and must become 1.
    LONG window = -1;
    EXPECT_EQ(applet->GetHwnd(&window), S_OK);
    EXPECT_EQ(window, 0) << "the stand-in's browser has no window to bring forward";
    LONG visible = 0;
    ASSERT_EQ(applet.query<IDictionaryBrowserApp2>()->IsVisible(&visible), S_OK);
    EXPECT_EQ(visible, 1);

    constexpr GUID helperInterface = MakeGuid("{CFF7B37A-B5F9-449B-81DA-2C8978CB4367}");
    ComPtr<IUnknown> helper;
    EXPECT_EQ(applet->QueryInterface(helperInterface, helper.putVoid()), E_NOINTERFACE);
}
