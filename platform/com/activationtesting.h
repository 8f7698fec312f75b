#pragma once
// The fixture of the tests that start the test's local server program and
// load its in-process library: both registered in the test's registry, on
// the test's private session bus.

#include "platform/com/activation.h"
#include "platform/com/dbustransport.h"
#include "platform/com/testclasses.h"
#include "platform/com/widgetchecks.h"
#include "platform/testing/childprocess.h"
#include "platform/win/tickcount.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <dlfcn.h>

inline int RunTestServer(const char* switchName) {
    return ChildProcess(TEST_SERVER, {switchName}).wait();
}

inline HRESULT CallTestLibrary(const char* entryPoint) {
    void* library = dlopen(TEST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return CO_E_DLLNOTFOUND;
    auto function = reinterpret_cast<DllRegisterServerFunction>(dlsym(library, entryPoint));
    HRESULT hr = function ? function() : CO_E_ERRORINDLL;
    dlclose(library);
    return hr;
}

// Waits up to `timeout` ms for `done`, serving the thread's apartment.
inline bool Eventually(const std::function<bool()>& done, DWORD timeout = 10000) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (TickDifference(GetTickCount(), start) > timeout)
            return false;
        WaitServingCalls([] { return false; }, 10);
    }
    return true;
}

inline bool OnBus(const QString& name) {
    return !DBusTransport::NameOwner(name).isEmpty();
}

class ActivationTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureTestApplication();
        ASSERT_TRUE(DBusTransport::IsConnected()) << "the tests run on a private session bus";
    }
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(RunTestServer("-RegServer"), 0);
        ASSERT_EQ(CallTestLibrary("DllRegisterServer"), S_OK);
    }
    void TearDown() override {
        widget = nullptr;
        RunTestServer("-UnregServer");
        CallTestLibrary("DllUnregisterServer");
        CoUninitialize();
    }

    ComPtr<ITestWidget> create(const char16_t* progId, DWORD context) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
        ComPtr<ITestWidget> created;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, context, IidOf<ITestWidget>, created.putVoid()),
                  S_OK);
        return created;
    }
    ComPtr<ITestWidget> createServerWidget() {
        return create(u"ComTest.ServerWidget", CLSCTX_LOCAL_SERVER);
    }

    // The unique bus name of the running test server, and its process.
    QString serverName() { return DBusTransport::NameOwner(ClassBusName(CLSID_TestServerWidget)); }
    pid_t serverPid() {
        auto pid = QDBusConnection::sessionBus().interface()->servicePid(serverName());
        return pid.isValid() ? pid_t(pid.value()) : -1;
    }

    ComPtr<ITestWidget> widget;
};
