// QnStarter as its clients use it: a ProgID set, then Command, which starts
// the applet (a stand-in that records its calls) and forwards the command;
// its failures as error information; and the program ending with its last
// client while a client that comes meanwhile still gets a live launcher.

#include "editor/document/standins/appletstandins.h"
#include "platform/engine/appletinterface.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/com/comptr.h"
#include "platform/com/errorinfo.h"
#include "platform/testing/childprocess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

class LauncherTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because QCoreApplication keeps references to argc and argv for as long as it
        // lives, and it is not deleted here.
        static int argc = 1;
        static char name[] = "helpers_launcher_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        // The launcher registers itself first, because launcher() looks its class up by ProgID.
        ChildProcess registration(QNSTARTER, {"-RegServer"});
        ASSERT_EQ(registration.wait(), 0);
        ASSERT_TRUE(RegisterAppletStandIn(AppletStandIn::Snapra));
    }
    static void TearDownTestSuite() { UnregisterAppletStandIn(AppletStandIn::Snapra); }
    void SetUp() override {
        // S_OK and not S_FALSE: the latter would mean that COM was already initialized on this
        // thread and not undone.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ForgetAppletCalls();
    }
    void TearDown() override {
        ForgetAppletCalls();
        CoUninitialize();
    }

    // Failures are only recorded here, since a function that returns a value cannot use ASSERT;
    // callers must check the pointer before using it.
    static ComPtr<IVeskInterfaces> launcher() {
        CLSID clsid{};
        ComPtr<IVeskInterfaces> starter;
        EXPECT_EQ(CLSIDFromProgID(u"QnStarter.VeskInterfaces", &clsid), S_OK);
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IidOf<IVeskInterfaces>,
                                   starter.putVoid()),
                  S_OK);
        return starter;
    }

    // GetErrorInfo takes the error object off the thread, so this gives a description once, right
    // after the failing call; with none set it gives an empty text.
    static std::u16string errorDescription() {
        ComPtr<IErrorInfo> info;
        ComBstr description;
        if (GetErrorInfo(0, info.put()) == S_OK)
            info->GetDescription(description.put());
        return description.str();
    }
};

TEST_F(LauncherTest, CommandStartsTheAppletOfTheProgIdAndReportsFailures) {
    struct Case {
        const char* name;
        const char16_t* progId;
        HRESULT appletCommand;
        HRESULT result;
        std::u16string error;
        std::vector<AppletCall> calls;
    };
    const AppletCall forwarded{u"Command", 3, u"source text", u"English to Japanese"};
    const std::vector<Case> cases{
        {"no ProgID set", nullptr, S_OK, S_OK, u"", {}},
        {"an unknown ProgID",
         u"Nobody.Application",
         S_OK,
         DISP_E_EXCEPTION,
         u"CLSIDFromProgID Error",
         {}},
        {"the applet's Command fails",
         u"QnSnapra.Application",
         E_FAIL,
         DISP_E_EXCEPTION,
         u"Command Error",
         {forwarded}},
        {"started and asked for its window",
         u"QnSnapra.Application",
         S_OK,
         S_OK,
         u"",
         {forwarded, AppletCall{u"GetHwnd"}}},
    };
    for (const Case& c : cases) {
        ForgetAppletCalls();
        // Scripted for each case, so that the E_FAIL of the third case does not reach the fourth.
        ScriptAppletResult(AppletStandIn::Snapra, u"Command", c.appletCommand);
        ComPtr<IVeskInterfaces> starter = launcher();
        ASSERT_TRUE(starter) << c.name;
        if (c.progId) {
            EXPECT_EQ(starter->SetProgID(ComBstr(c.progId).get()), S_OK);
        }
        EXPECT_EQ(starter->Command(3, ComBstr(u"source text").get(),
                                   ComBstr(u"English to Japanese").get()),
                  c.result)
            << c.name;
        if (FAILED(c.result)) {
            EXPECT_EQ(errorDescription(), c.error) << c.name;
        }
        // The whole list is compared, so a failed Command must not be followed by GetHwnd, and the
        // first two cases must not reach the applet.
        EXPECT_EQ(RecordedAppletCalls(AppletStandIn::Snapra), c.calls) << c.name;
    }
}

TEST_F(LauncherTest, GetHwndAndQuitAreNotImplemented) {
    ComPtr<IVeskInterfaces> starter = launcher();
    ASSERT_TRUE(starter);
    LONG value = 0;
    EXPECT_EQ(starter->GetHwnd(&value), E_NOTIMPL);
    EXPECT_EQ(starter->Quit(&value), E_NOTIMPL);
}

TEST_F(LauncherTest, AClientThatComesAsTheLauncherEndsGetsALiveOne) {
    // Each release ends the program; the next creation meets it stopping
    // or gone, and must still get a launcher that answers.
    for (int round = 0; round < 6; ++round) {
        ComPtr<IVeskInterfaces> starter = launcher();
        ASSERT_TRUE(starter) << "round " << round;
        // An empty ProgID is stored like none at all, so Command has no applet to start and
        // returns S_OK. The two calls show that the process behind the pointer still answers after
        // the creation.
        EXPECT_EQ(starter->SetProgID(ComBstr(u"").get()), S_OK) << "round " << round;
        EXPECT_EQ(starter->Command(0, nullptr, nullptr), S_OK) << "round " << round;
    }
}

} // namespace
