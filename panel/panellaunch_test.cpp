// Starting applets from the panel, through the launcher or directly, with
// the stand-in applets as programs of their own on the test's session bus,
// and the texts the failures are shown with.

#include "panel/panellaunch.h"

#include "editor/document/standins/appletstandins.h"
#include "editor/document/standins/standinclasses.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/classesroot.h"
#include "platform/com/classobjects.h"
#include "platform/com/dbustransport.h"
#include "platform/testing/widgetapplication.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<AppletCall>;

const std::u16string kPair = u"English to Japanese";
const std::u16string kText = u"選択した文";

// One row of the test table: what is registered, what is launched, and what should come back. When
// failure is empty the launch should succeed, and hr is not looked at.
struct LaunchCase {
    const char* what;
    bool launcher;
    // The launcher is registered, but its program is gone.
    bool launcherGone;
    std::u16string progId;
    std::optional<std::pair<AppletStandIn, HRESULT>> scripted;
    std::optional<std::string> failure;
    HRESULT hr;
    Calls starter;
    Calls quick;
};

// GoogleTest finds this overload by argument lookup and names the case by its description instead
// of dumping the struct's bytes.
void PrintTo(const LaunchCase& c, std::ostream* out) {
    *out << c.what;
}

// Has to agree with the arguments the test body passes to LaunchFromPanel: number 5, kText and
// kPair.
const AppletCall kCommand{u"Command", 5, kText, kPair};
const AppletCall kSetProgId{u"SetProgID", 0, u"QnSnapra.Application"};
const AppletCall kGetHwnd{u"GetHwnd"};

// Puts the registrations and recorded calls back to nothing around each case, since whether the
// launcher is registered decides the route taken.
class PanelLaunchTest : public testing::TestWithParam<LaunchCase> {
protected:
    void SetUp() override {
        StartTestWidgetApplication();
        // S_FALSE would mean that COM is still initialised on this thread, so asking for exactly
        // S_OK also checks that the earlier case balanced its CoInitialize.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ForgetAppletCalls();
        // The stand-ins of an earlier case end once their client let go.
        for (const CLSID& applet : {CLSID_VeskInterfaces, CLSID_SnapraApplication}) {
            WaitServingCalls(
                [&] { return DBusTransport::NameOwner(ClassBusName(applet)).isEmpty(); }, 10000);
        }
    }
    void TearDown() override {
        // Both are unregistered whether or not the case registered the launcher, so that none is
        // left to change the next case's route.
        UnregisterAppletStandIn(AppletStandIn::Starter);
        UnregisterAppletStandIn(AppletStandIn::Snapra);
        ForgetAppletCalls();
        CoUninitialize();
    }
};

TEST_P(PanelLaunchTest, TheAppletGetsItsCommandOrTheFailureIsTold) {
    const LaunchCase& c = GetParam();
    // The applet is registered in every case; the case of the missing applet gets its failure by
    // asking for another ProgID.
    ASSERT_TRUE(RegisterAppletStandIn(AppletStandIn::Snapra));
    if (c.launcher) {
        ASSERT_TRUE(RegisterAppletStandIn(AppletStandIn::Starter));
    }
    // Comes after the registration, because only the program's path is replaced. The ProgID still
    // resolves, so the launcher's route is taken and CoCreateInstance is the step that fails.
    if (c.launcherGone)
        ClassesRoot::WriteDefault(ClassKeyName(CLSID_VeskInterfaces) + u"\\LocalServer32",
                                  u"\"/nowhere/QnStarter\"");
    if (c.scripted)
        ScriptAppletResult(c.scripted->first, u"Command", c.scripted->second);
    const auto failure = LaunchFromPanel(c.progId, 5, kText, kPair);
    // An assertion rather than an expectation, as c.failure is dereferenced below and must hold a
    // value by then.
    ASSERT_EQ(failure.has_value(), c.failure.has_value());
    if (failure) {
        EXPECT_EQ(failure->title, *c.failure);
        EXPECT_EQ(failure->hr, c.hr);
    }
    // Both records are compared whole, so an extra, missing or reordered call fails the case too.
    EXPECT_EQ(RecordedAppletCalls(AppletStandIn::Starter), c.starter);
    EXPECT_EQ(RecordedAppletCalls(AppletStandIn::Snapra), c.quick);
}

// On the launcher's route the applet's GetHwnd comes from the launcher, since LaunchFromPanel asks
// for the window only when it created the applet itself. An applet that refuses Command is not
// asked for its window, because the launch returns first. A launcher that refuses leaves the
// applet's record empty.
INSTANTIATE_TEST_SUITE_P(
    Paths, PanelLaunchTest,
    testing::Values(LaunchCase{"through the launcher",
                               true,
                               false,
                               u"QnSnapra.Application",
                               {},
                               {},
                               S_OK,
                               {kSetProgId, kCommand},
                               {kCommand, kGetHwnd}},
                    LaunchCase{"directly without a launcher",
                               false,
                               false,
                               u"QnSnapra.Application",
                               {},
                               {},
                               S_OK,
                               {},
                               {kCommand, kGetHwnd}},
                    LaunchCase{"a launcher that cannot start is not gone around",
                               true,
                               true,
                               u"QnSnapra.Application",
                               {},
                               "CoCreateInstance Error",
                               CO_E_SERVER_EXEC_FAILURE,
                               {},
                               {}},
                    LaunchCase{"an applet not registered",
                               false,
                               false,
                               u"QnMissing.Application",
                               {},
                               "CLSIDFromProgID Error",
                               CO_E_CLASSSTRING,
                               {},
                               {}},
                    LaunchCase{"the applet refuses its command",
                               false,
                               false,
                               u"QnSnapra.Application",
                               std::pair{AppletStandIn::Snapra, E_ACCESSDENIED},
                               "PanelCommand Error",
                               E_ACCESSDENIED,
                               {},
                               {kCommand}},
                    LaunchCase{"the launcher refuses the command",
                               true,
                               false,
                               u"QnSnapra.Application",
                               std::pair{AppletStandIn::Starter, E_FAIL},
                               "PanelCommand Error",
                               E_FAIL,
                               {kSetProgId, kCommand},
                               {}}));

TEST(PanelLaunchFailureText, TheCodesTextThenTheStepThatFailed) {
    EXPECT_EQ(PanelLaunchFailureText({"CLSIDFromProgID Error", CO_E_CLASSSTRING}),
              "Invalid class stringCLSIDFromProgID Error\n");
    // A code from 0x80040200 upwards is told by its distance from there: 0x80040205 - 0x80040200 =
    // 5.
    EXPECT_EQ(PanelLaunchFailureText({"PanelCommand Error", HRESULT(0x80040205)}),
              "IDispatch error #5PanelCommand Error\n");
    // A plain failure gives the title alone, without the code's text and without the closing line
    // end.
    EXPECT_EQ(PanelLaunchFailureText({"Applet Interface Pointer Error", S_OK, true}),
              "Applet Interface Pointer Error");
}

} // namespace
