// The stand-in applets at work: the shared-settings opener through the
// launcher and directly, and the hand-over to the quick translation window,
// each stand-in a program of its own on the test's session bus.

#include "editor/document/standins/appletstandins.h"

#include "framework/sharedsettingsopener.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/errorinfo.h"
#include "platform/engine/appletinterface.h"
#include "platform/ui/hwnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

using Calls = std::vector<AppletCall>;

// Both texts are nullopt, which does not compare equal to an empty string: the caller must pass
// null BSTRs.
const AppletCall kNoArguments{u"Command", 0, std::nullopt, std::nullopt};
const AppletCall kGetHwnd{u"GetHwnd"};

class AppletStandInsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps referring to argc and argv for as long as it lives, so they must
        // outlast this function.
        static int argc = 1;
        static char name[] = "appletstandins_test";
        static char* argv[] = {name, nullptr};
        // This runs for each suite built on the fixture, but Qt allows one application object in a
        // process.
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // Calls or scripted results left by a run that was broken off would otherwise count in
        // this test.
        ForgetAppletCalls();
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT, so the registrations are removed on that way
        // out too.
        for (AppletStandIn applet : registered_)
            UnregisterAppletStandIn(applet);
        ForgetAppletCalls();
        CoUninitialize();
    }

    bool registerStandIn(AppletStandIn applet) {
        registered_.push_back(applet);
        return RegisterAppletStandIn(applet);
    }

private:
    std::vector<AppletStandIn> registered_;
};

std::u16string errorDescription() {
    ComPtr<IErrorInfo> info;
    ComBstr description;
    // S_OK means there is an error object; otherwise the description stays unset. Taking the
    // object clears it for this thread, so the text can be fetched once per failure.
    if (GetErrorInfo(0, info.put()) == S_OK)
        info->GetDescription(description.put());
    return description.str();
}

struct OpenerCase {
    const char* name;
    std::vector<AppletStandIn> registered;
    // What the settings editor answers to Command.
    HRESULT settingsCommand;
    // The failure OpenSharedSettings throws, as an HRESULT; S_OK for none.
    HRESULT thrown;
    // Compared only when a failure was thrown; in the cases without one it plays no part.
    std::u16string errorDescription;
    Calls launcher;
    Calls settings;
};

// GoogleTest finds this by the argument's type and uses it to show the parameter by its name when
// a case fails.
void PrintTo(const OpenerCase& c, std::ostream* out) {
    *out << c.name;
}

class SharedSettingsThroughStandIns : public AppletStandInsTest,
                                      public testing::WithParamInterface<OpenerCase> {};

TEST_P(SharedSettingsThroughStandIns, ReachTheSettingsEditorAsTheLauncherWould) {
    for (AppletStandIn applet : GetParam().registered)
        ASSERT_TRUE(registerStandIn(applet));
    if (FAILED(GetParam().settingsCommand))
        ScriptAppletResult(AppletStandIn::SettingsDesk, u"Command", GetParam().settingsCommand);
    HRESULT thrown = S_OK;
    try {
        OpenSharedSettings();
    } catch (HRESULT hr) {
        thrown = hr;
    }
    EXPECT_EQ(thrown, GetParam().thrown);
    if (FAILED(thrown)) {
        EXPECT_EQ(errorDescription(), GetParam().errorDescription);
    }
    EXPECT_EQ(RecordedAppletCalls(AppletStandIn::Starter), GetParam().launcher);
    EXPECT_EQ(RecordedAppletCalls(AppletStandIn::SettingsDesk), GetParam().settings);
}

// SetProgID has to come first, because the launcher's Command starts the applet whose ProgID is
// stored by then.
const Calls kThroughTheLauncher = {{u"SetProgID", 0, u"QnSettingsDesk.Application"}, kNoArguments};

// Through the launcher the settings editor gets GetHwnd after Command, since the launcher asks for
// the window to bring it forward; directly it gets Command alone. A failure on the launcher's way
// arrives as DISP_E_EXCEPTION with a text naming the failed step: an unregistered ProgID stops
// before the settings editor is reached, and a failing Command stops before GetHwnd. On the direct
// way E_ACCESSDENIED comes through unchanged and without a text.
INSTANTIATE_TEST_SUITE_P(Ways, SharedSettingsThroughStandIns,
                         testing::ValuesIn(std::vector<OpenerCase>{
                             {"ThroughTheLauncher",
                              {AppletStandIn::Starter, AppletStandIn::SettingsDesk},
                              S_OK,
                              S_OK,
                              u"",
                              kThroughTheLauncher,
                              {kNoArguments, kGetHwnd}},
                             {"DirectlyWithoutTheLauncher",
                              {AppletStandIn::SettingsDesk},
                              S_OK,
                              S_OK,
                              u"",
                              {},
                              {kNoArguments}},
                             {"LauncherFindingNoSettingsEditor",
                              {AppletStandIn::Starter},
                              S_OK,
                              DISP_E_EXCEPTION,
                              u"CLSIDFromProgID Error",
                              kThroughTheLauncher,
                              {}},
                             {"SettingsEditorFailingThroughTheLauncher",
                              {AppletStandIn::Starter, AppletStandIn::SettingsDesk},
                              E_ACCESSDENIED,
                              DISP_E_EXCEPTION,
                              u"Command Error",
                              kThroughTheLauncher,
                              {kNoArguments}},
                             {"SettingsEditorFailingDirectly",
                              {AppletStandIn::SettingsDesk},
                              E_ACCESSDENIED,
                              E_ACCESSDENIED,
                              u"",
                              {},
                              {kNoArguments}},
                         }),
                         [](const auto& info) { return info.param.name; });

// As the editor hands a translation back: created by ProgID in every class
// context, asked for the applet interface, given the text and the pair.
TEST_F(AppletStandInsTest, QuickTranslationWindowTakesTextAndPairAndGivesItsWindow) {
    ASSERT_TRUE(registerStandIn(AppletStandIn::Snapra));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"QnSnapra.Application", &clsid), S_OK);
    ComPtr<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.putVoid()), S_OK);
    ComPtr<IDravoAppletInterface> applet = object.query<IDravoAppletInterface>();
    ASSERT_TRUE(applet);
    LONG window = 0;
    ASSERT_EQ(applet->GetHwnd(&window), S_OK);
    EXPECT_EQ(window, 0) << "no window before the first command";
    ASSERT_EQ(
        applet->Command(0, ComBstr(u"翻訳された文。").get(), ComBstr(u"Japanese to English").get()),
        S_OK);
    ASSERT_EQ(applet->GetHwnd(&window), S_OK);
    EXPECT_NE(window, 0);
    ASSERT_EQ(applet->Command(0, ComBstr(u"二つ目。").get(), nullptr), S_OK);

    ScriptAppletResult(AppletStandIn::Snapra, u"Command", E_FAIL);
    EXPECT_EQ(applet->Command(0, ComBstr(u"三つ目。").get(), nullptr), E_FAIL);
    // The third command is in the list although it failed, because a call is recorded before its
    // scripted result is looked up.
    EXPECT_EQ(RecordedAppletCalls(AppletStandIn::Snapra),
              (Calls{kGetHwnd,
                     {u"Command", 0, u"翻訳された文。", u"Japanese to English"},
                     kGetHwnd,
                     {u"Command", 0, u"二つ目。", std::nullopt},
                     {u"Command", 0, u"三つ目。", std::nullopt}}));
}

} // namespace
