// The information store program as its clients use it: started by COM,
// one object for every client, ending shortly after the last goes.

#include "browser/infostore/informationvaluetesting.h"
#include "framework/ieinfoserver.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/dbustransport.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/childprocess.h"
#include "platform/win/tickcount.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Each test registers the real program, starts it through COM and waits for it to leave before
// unregistering it. Clients held in a test body are released before TearDown, which the wait there
// depends on.
class StateKeeper : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps references to argc and argv, so both must outlive this function.
        static int argc = 1;
        static char name[] = "browser_statekeeper_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(ChildProcess(QNSTATEKEEPER, {"/REGSERVER"}).wait(), 0);
    }
    void TearDown() override {
        // A server still running here could answer the next test with this test's records, so its
        // bus name must go first.
        EXPECT_TRUE(waitUntil([] { return !serving(); }, 10000)) << "the program ended";
        ChildProcess(QNSTATEKEEPER, {"-UnregServer"}).wait();
        CoUninitialize();
    }

    static bool serving() {
        return !DBusTransport::NameOwner(ClassBusName(CLSID_IEInfoServer)).isEmpty();
    }

    // Waits in slices of 20 ms that serve incoming calls, and asks done once more after the
    // timeout, so a late success still counts.
    static bool waitUntil(const std::function<bool()>& done, DWORD timeout) {
        const DWORD start = GetTickCount();
        while (!done() && TickDifference(GetTickCount(), start) < timeout)
            WaitServingCalls([] { return false; }, 20);
        return done();
    }

    // Failures are only recorded, so the result may be null and the caller has to assert it.
    static ComPtr<IIEInfoServer> connect() {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(kIEInfoServerProgId, &clsid), S_OK);
        ComPtr<IIEInfoServer> store;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IidOf<IIEInfoServer>,
                                   store.putVoid()),
                  S_OK);
        return store;
    }

    static std::u16string pairOf(IIEInfoServer& store, LONG cookie) {
        ComBstr pair;
        EXPECT_EQ(store.get_CurrentEnginePair(cookie, pair.put()), S_OK);
        return pair.str();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans the server's
    // start and the wait for its end.
    ScopedStandInServer engine_;
};

TEST_F(StateKeeper, EveryClientReachesTheOneStore) {
    ComPtr<IIEInfoServer> first = connect();
    ComPtr<IIEInfoServer> second = connect();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(pairOf(*first, 7), u"English to Japanese") << "the engine's pair, preferred";
    EXPECT_EQ(first->put_CurrentEnginePair(7, ComBstr(u"Japanese to English").get()), S_OK);
    EXPECT_EQ(pairOf(*second, 7), u"Japanese to English");
    LONG valid = 0;
    EXPECT_EQ(second->IsValidCurrentEnginePair(7, &valid), S_OK);
    EXPECT_EQ(valid, 1) << "the stand-in engine offers it";

    ComPtr<IUnknown> aggregate;
    CLSID clsid{};
    CLSIDFromProgID(kIEInfoServerProgId, &clsid);
    EXPECT_EQ(CoCreateInstance(clsid, first.get(), CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               aggregate.putVoid()),
              CLASS_E_NOAGGREGATION);
}

TEST_F(StateKeeper, TheProgramEndsAfterItsLastClientAndKeepsTheDefaults) {
    ComPtr<IIEInfoServer> store = connect();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->put_CurrentEnginePair(3, ComBstr(u"Japanese to English").get()), S_OK);
    EXPECT_EQ(store->put_CurrentViewType(3, 2), S_OK);

    // Back within the quiet time: the records are still there.
    store = nullptr;
    store = connect();
    ASSERT_TRUE(store);
    EXPECT_EQ(pairOf(*store, 3), u"Japanese to English");

    store = nullptr;
    const DWORD released = GetTickCount();
    ASSERT_TRUE(waitUntil([] { return !serving(); }, 10000));
    EXPECT_GE(TickDifference(GetTickCount(), released), 400u) << "not before the quiet time";
    // The server saves before it gives up the class name, so the value is already written once the
    // name is gone. A missing value becomes an empty string, and the size check then stops the
    // test before substr gets a wrapped offset.
    const std::string saved = InformationValue().value_or("");
    ASSERT_EQ(saved.size(), 4u + 4 + 16 + 4 + 14 + 4);
    // The record has 46 bytes; the last four, from offset 42, hold view type 2 with its low byte
    // first.
    EXPECT_EQ(saved.substr(saved.size() - 4), std::string("\x02\0\0\0", 4)) << "the view type";

    // This starts a new process, so cookie 3 has no record there and takes its pair and view from
    // the saved defaults.
    store = connect();
    ASSERT_TRUE(store);
    EXPECT_EQ(pairOf(*store, 3), u"Japanese to English") << "a new record from the saved defaults";
    LONG view = 0;
    store->get_CurrentViewType(3, &view);
    EXPECT_EQ(view, 2);
}

} // namespace
