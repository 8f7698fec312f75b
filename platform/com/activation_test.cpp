// Activation end to end: a local server program and an in-process library of
// the test's own, registered, created by ProgID, called with strings, arrays
// and a callback object, released and unregistered; a server that dies.

#include "platform/com/activationtesting.h"
#include "platform/com/combstr.h"
#include "platform/com/runningobjects.h"

#include <csignal>

namespace {

// Both the plain and the versioned ProgID must lead to the same class, while the way back yields
// the versioned one. The body registers nothing itself, so the keys have to exist before it
// starts.
TEST_F(ActivationTest, RegistrationWritesTheClassKeys) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.ServerWidget", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestServerWidget);
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.ServerWidget.1", &clsid), S_OK);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_TestLibraryWidget, &progId), S_OK);
    EXPECT_EQ(ComBstr(progId).str(), u"ComTest.LibraryWidget.1");
    SysFreeString(progId);

    // Once the server has unregistered itself, the ProgID no longer resolves, and creating by
    // class id finds no local server to start.
    ASSERT_EQ(RunTestServer("-UnregServer"), 0);
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.ServerWidget", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CoCreateInstance(CLSID_TestServerWidget, nullptr, CLSCTX_LOCAL_SERVER,
                               IidOf<ITestWidget>, widget.putVoid()),
              REGDB_E_CLASSNOTREG);
}

// Takes one server process through start, calls in both directions and its end. The "server:" and
// "client:" prefixes in the answers tell which process's widget did the work.
TEST_F(ActivationTest, LocalServerIsStartedCalledAndQuitsAfterItsLastClient) {
    widget = create(u"ComTest.ServerWidget", CLSCTX_ALL);
    ASSERT_TRUE(widget);
    QString server = serverName();
    ASSERT_FALSE(server.isEmpty());
    // A bus name other than this process's own proves that the object lives elsewhere.
    EXPECT_NE(server, DBusTransport::UniqueName());

    ComBstr echoed;
    EXPECT_EQ(widget->Echo(ComBstr(u"hello, 世界").get(), echoed.put()), S_OK);
    EXPECT_EQ(echoed.str(), u"server:hello, 世界");

    ExpectArraysTravel(widget.get());

    // The server calls back into this process's object while this thread
    // waits for its answer.
    ComPtr<TestWidget> callback = MakeComObject<TestWidget>(u"client");
    ComBstr answer;
    // The call nests: the client waits in CallBack, the server calls Echo on the client's widget,
    // and its "client:ping" comes back as the server's answer.
    EXPECT_EQ(widget->CallBack(callback.get(), ComBstr(u"ping").get(), answer.put()), S_OK);
    EXPECT_EQ(answer.str(), u"client:ping");

    // A callback object that comes home is the object itself.
    ComPtr<ITestWidget> made;
    ASSERT_EQ(widget->MakeWidget(ComBstr(u"second").get(), made.put()), S_OK);
    // The new widget answers under the name it was made with, and a null text is echoed as
    // "(null)".
    EXPECT_EQ(made->Echo(nullptr, answer.put()), S_OK);
    EXPECT_EQ(answer.str(), u"second:(null)");

    ExpectFailureWithErrorInformation(widget.get());

    ComPtr<IDispatch> dispatch = widget.query<IDispatch>();
    ASSERT_TRUE(dispatch);
    ComVariant a(LONG(20)), b(LONG(22)), result;
    // DISPPARAMS lists arguments from last to first, so a, with 20, is the first parameter; method
    // 1 returns 20 + 22 = 42.
    VARIANT args[2] = {b, a};
    DISPPARAMS params{args, nullptr, 2, 0};
    EXPECT_EQ(
        dispatch->Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(result.lVal, 42);

    // Each of these holds an object of the server, and widget belongs to the fixture, so leaving
    // the test body would not release it in time for the check below.
    widget = nullptr;
    made = nullptr;
    dispatch = nullptr;
    // The server ends in its own time after the last release, hence the polling instead of a
    // single look.
    EXPECT_TRUE(Eventually([&] { return !OnBus(server); })) << "the server ends";
}

TEST_F(ActivationTest, InProcessLibraryObjectsAreCalledDirectly) {
    widget = create(u"ComTest.LibraryWidget", CLSCTX_INPROC_SERVER);
    ASSERT_TRUE(widget);
    ULONG thread = 0;
    widget->ThreadId(&thread);
    // The method runs on the caller's own thread, so no proxy or other thread stands between them.
    EXPECT_EQ(thread, GetCurrentThreadId());
    ComBstr echoed;
    EXPECT_EQ(widget->Echo(ComBstr(u"in").get(), echoed.put()), S_OK);
    EXPECT_EQ(echoed.str(), u"library:in");
}

TEST_F(ActivationTest, KilledServerFailsTheNextCallInBoundedTime) {
    widget = create(u"ComTest.ServerWidget", CLSCTX_LOCAL_SERVER);
    ASSERT_TRUE(widget);
    QString server = serverName();
    pid_t pid = serverPid();
    // kill treats 0 and negative ids as process groups, 0 being the test's own, so a failed lookup
    // must stop here.
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    // Waits until the bus has dropped the server, so that the next call meets a server already
    // gone rather than one about to go.
    ASSERT_TRUE(Eventually([&] { return !OnBus(server); }));

    DWORD start = GetTickCount();
    LONG sum = 0;
    HRESULT hr = widget->Add(1, 2, &sum);
    // Either code is accepted, as both report a lost server.
    EXPECT_TRUE(hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_DIED) << std::hex << hr;
    // The limit is in milliseconds and shows that the call does not hang on an answer that cannot
    // come.
    EXPECT_LT(TickDifference(GetTickCount(), start), 5000u);
}

// The class's bus name follows the registration: there after registering, gone while suspended,
// back after resuming and gone for good after revoking.
TEST_F(ActivationTest, SuspendedClassObjectsLeaveTheBusUntilResumed) {
    const CLSID clsid = MakeGuid("{6A0E2F46-1B7C-4D3A-9E85-27C1B0D4F612}");
    ComPtr<IClassFactory> factory = MakeComObject<ClassFactory<TestWidget>>();
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid, factory.get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                    &cookie),
              S_OK);
    QString name = ClassBusName(clsid);
    EXPECT_TRUE(OnBus(name));
    CoSuspendClassObjects();
    EXPECT_FALSE(OnBus(name));
    CoResumeClassObjects();
    EXPECT_TRUE(OnBus(name));
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_FALSE(OnBus(name));
    // The cookie was used up by the first revoke, so a second one finds nothing.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
}

TEST_F(ActivationTest, ActiveObjectsAreFoundUntilRevoked) {
    const CLSID clsid = MakeGuid("{6A0E2F47-1B7C-4D3A-9E85-27C1B0D4F612}");
    ComPtr<TestWidget> active = MakeComObject<TestWidget>(u"active");
    ComPtr<IUnknown> found;
    EXPECT_EQ(GetActiveObject(clsid, nullptr, found.put()), MK_E_UNAVAILABLE);
    DWORD cookie = 0;
    ASSERT_EQ(RegisterActiveObject(active->unknown(), clsid, ACTIVEOBJECT_STRONG, &cookie), S_OK);
    ASSERT_EQ(GetActiveObject(clsid, nullptr, found.put()), S_OK);
    // Within one process the lookup returns the registered pointer itself, with no proxy around
    // it.
    EXPECT_EQ(found.get(), active->unknown());
    EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
    EXPECT_EQ(GetActiveObject(clsid, nullptr, found.put()), MK_E_UNAVAILABLE);
}

// Kills the server from inside its callback, so that the server dies while
// a call of the client waits for it.
class KillingCallback : public TestWidget {
public:
    // The process id is fixed here because it has to be known before the call that ends in Echo.
    explicit KillingCallback(pid_t server) : TestWidget(u"killer"), server_(server) {}
    // Runs in the client while the server waits for it. The kill comes first, so the ordinary
    // answer returned afterwards has nobody left to receive it.
    HRESULT Echo(BSTR text, BSTR* echoed) override {
        ::kill(server_, SIGKILL);
        return TestWidget::Echo(text, echoed);
    }

private:
    pid_t server_;
};

// Unlike the test of a server killed beforehand, here the server is alive when the call starts and
// dies before it can answer, so a call already waiting has to be ended.
TEST_F(ActivationTest, ServerDyingDuringACallFailsThatCall) {
    widget = create(u"ComTest.ServerWidget", CLSCTX_LOCAL_SERVER);
    ASSERT_TRUE(widget);
    pid_t pid = serverPid();
    ASSERT_GT(pid, 0);
    ComPtr<KillingCallback> killer = MakeComObject<KillingCallback>(pid);
    ComBstr answer;
    DWORD start = GetTickCount();
    // CallBack reaches the server, which calls killer's Echo back in this process and is killed
    // there; the outer call must then return by itself.
    HRESULT hr = widget->CallBack(killer.get(), ComBstr(u"x").get(), answer.put());
    EXPECT_TRUE(hr == RPC_E_SERVER_DIED || hr == RPC_E_DISCONNECTED) << std::hex << hr;
    EXPECT_LT(TickDifference(GetTickCount(), start), 5000u);
}

} // namespace
