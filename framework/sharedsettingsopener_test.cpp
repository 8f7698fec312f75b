/*
 * Runs OpenSharedSettings against fake applets and checks which one got the command and which
 * error came out. The applets are made by class factories, out of the tests' reach, so they record
 * what they were asked in the shared calls object. The fixture registers both classes for each
 * test but leaves the ProgIDs to the tests, as these determine what counts as installed.
 */
#include "framework/appletcreationerror_cannotbefound.h"
#include "framework/appletcreationerror_cannotbestarted.h"
#include "framework/sharedsettingsopener.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/combstr.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/appletinterface.h"

#include <gtest/gtest.h>

namespace {

constexpr CLSID CLSID_FakeLauncher = MakeGuid("{7E2B9C10-4F61-4A2D-B8E3-0C5D1A6F9E21}");
constexpr CLSID CLSID_FakeSettings = MakeGuid("{7E2B9C11-4F61-4A2D-B8E3-0C5D1A6F9E21}");

// What the fake applets were asked.
struct Calls {
    std::u16string progId;
    int launcherCommands = 0;
    int settingsCommands = 0;
    HRESULT launcherResult = S_OK;
};
Calls calls;

class FakeLauncher : public ComObject<DispatchOf<IVeskInterfaces>> {
public:
    HRESULT Command(LONG, BSTR, BSTR) override {
        ++calls.launcherCommands;
        return calls.launcherResult;
    }
    HRESULT GetHwnd(LONG*) override { return E_NOTIMPL; }
    HRESULT Quit(LONG*) override { return E_NOTIMPL; }
    HRESULT SetProgID(BSTR progId) override {
        // Kept as a string of its own, so it can be checked after the caller's BSTR is gone.
        calls.progId = ComBstr(progId).str();
        return S_OK;
    }
};

class FakeSettings : public ComObject<DispatchOf<IDravoAppletInterface>> {
public:
    HRESULT Command(LONG, BSTR, BSTR) override {
        ++calls.settingsCommands;
        return S_OK;
    }
    HRESULT GetHwnd(LONG*) override { return E_NOTIMPL; }
    HRESULT Quit(LONG*) override { return E_NOTIMPL; }
};

class SharedSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // Counts and results of the previous test would otherwise carry over.
        calls = Calls();
        CoInitialize(nullptr);
        registerClass<FakeLauncher>(CLSID_FakeLauncher, launcherCookie);
        registerClass<FakeSettings>(CLSID_FakeSettings, settingsCookie);
    }
    void TearDown() override {
        // The classes are revoked while COM is still initialized.
        CoRevokeClassObject(launcherCookie);
        CoRevokeClassObject(settingsCookie);
        // Both ProgIDs go, whichever the test wrote, or the next test would find an applet
        // installed.
        ClassesRoot::DeleteTree(u"QnStarter.VeskInterfaces");
        ClassesRoot::DeleteTree(u"QnSettingsDesk.Application");
        CoUninitialize();
    }

    template <class Object> void registerClass(REFCLSID clsid, DWORD& cookie) {
        ComPtr<IClassFactory> factory = MakeComObject<ClassFactory<Object>>();
        CoRegisterClassObject(clsid, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &cookie);
    }
    static void registerProgId(const std::u16string& progId, REFCLSID clsid) {
        // CLSIDFromProgID looks the class up in this key's default value.
        ClassesRoot::WriteDefault(progId + u"\\CLSID", GuidToString(clsid));
    }

    DWORD launcherCookie = 0;
    DWORD settingsCookie = 0;
};

TEST_F(SharedSettingsTest, TheLauncherStartsTheSettingsEditorWhenInstalled) {
    registerProgId(u"QnStarter.VeskInterfaces", CLSID_FakeLauncher);
    registerProgId(u"QnSettingsDesk.Application", CLSID_FakeSettings);
    OpenSharedSettings();
    EXPECT_EQ(calls.progId, u"QnSettingsDesk.Application");
    EXPECT_EQ(calls.launcherCommands, 1);
    // The fake launcher starts nothing, so a command counted here could only come from the direct
    // way.
    EXPECT_EQ(calls.settingsCommands, 0);
}

TEST_F(SharedSettingsTest, AFailingLauncherIsThrownAndTheDirectWayNotTried) {
    registerProgId(u"QnStarter.VeskInterfaces", CLSID_FakeLauncher);
    // The editor is registered and would work, so a fallback would show up in settingsCommands.
    registerProgId(u"QnSettingsDesk.Application", CLSID_FakeSettings);
    calls.launcherResult = E_ACCESSDENIED;
    try {
        OpenSharedSettings();
        FAIL() << "the failure must be thrown";
    } catch (HRESULT hr) {
        EXPECT_EQ(hr, E_ACCESSDENIED);
    }
    EXPECT_EQ(calls.settingsCommands, 0);
}

TEST_F(SharedSettingsTest, WithoutTheLauncherTheSettingsEditorIsCreatedDirectly) {
    registerProgId(u"QnSettingsDesk.Application", CLSID_FakeSettings);
    OpenSharedSettings();
    EXPECT_EQ(calls.settingsCommands, 1);
}

TEST_F(SharedSettingsTest, MissingOrBrokenSettingsEditorGiveAppletErrors) {
    // No ProgID is registered yet, so the lookup itself fails.
    EXPECT_THROW(OpenSharedSettings(), AppletCreationError_CannotBeFound);
    // No class object is registered under this CLSID: the lookup succeeds and the creation fails.
    const CLSID nowhere = MakeGuid("{7E2B9C12-4F61-4A2D-B8E3-0C5D1A6F9E21}");
    registerProgId(u"QnSettingsDesk.Application", nowhere);
    EXPECT_THROW(OpenSharedSettings(), AppletCreationError_CannotBeStarted);
}

} // namespace
