// The settings editor program as other programs and the user start it:
// registering itself (with its entry for the operation panel), opened
// through QnSettingsDesk.Application from this process, and started by
// itself twice.

#include "platform/engine/appletinterface.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/registry/registry.h"
#include "platform/testing/childprocess.h"
#include "settings/ccommonpreferenceseditor.h"

#include "platform/com/classobjects.h"
#include "platform/com/dbustransport.h"
#include "platform/engine/standin/standintesting.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

// Blocks until the program has ended, so it is used here only with the switches that register and
// unregister.
int runProgram(const char* switchName) {
    return ChildProcess(SETTINGS_PROGRAM, {switchName}).wait();
}

// Gives one value of the panel entry as text, whatever its type: a DWORD of 80 becomes "80". A
// missing key gives "(no entry)" but a missing value under an existing key gives an empty string,
// so a check can tell the two apart.
std::string componentText(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                      "Software\\Varnel\\Quorin\\Component\\QnSettingsDesk.Application\\Info0", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return "(no entry)";
    // Filled with zeros, so that a shorter text stored without its closing null still ends.
    char text[260] = {};
    DWORD size = sizeof text;
    DWORD type = 0;
    std::string value;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
        ERROR_SUCCESS)
        value =
            type == REG_DWORD ? std::to_string(*reinterpret_cast<DWORD*>(text)) : std::string(text);
    RegCloseKey(key);
    return value;
}

// The process that serves the editor's class now, or 0; waits up to
// `waitMs` for one to come.
pid_t serverProcess(int waitMs) {
    // The class is served under a bus name of its own, so whoever owns that name is the server.
    const QString name = ClassBusName(CLSID_CommonPreferencesEditor);
    // The owner is looked up before the time is checked, so a `waitMs` of 0 still looks once. With
    // 40 it looks at 0, 20 and 40 ms and then gives up.
    for (int waited = 0;; waited += 20) {
        const QString owner = DBusTransport::NameOwner(name);
        if (!owner.isEmpty()) {
            auto pid = QDBusConnection::sessionBus().interface()->servicePid(owner);
            // The owner can leave the bus between the two questions; the invalid reply then reads
            // as no server.
            return pid.isValid() ? pid_t(pid.value()) : 0;
        }
        if (waited >= waitMs)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class SettingsProgramTest : public testing::Test {
protected:
    // The font page lists the engine's languages.
    ScopedStandInServer engine;

    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override {
        // A server that COM started for this test shows its sheet still.
        if (pid_t server = serverProcess(0)) {
            // The signal only asks the process to end. The loop waits until the name is no longer
            // this process's, or the next test could still reach the old server.
            kill(server, SIGTERM);
            while (serverProcess(0) == server)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The result is not checked, since a test may have unregistered the program already.
        runProgram("-UnregServer");
        CoUninitialize();
    }
};

} // namespace

// The ProgID, the server's path and the panel entry must come with -RegServer; the ProgID and the
// panel entry must be gone after -UnregServer.
TEST_F(SettingsProgramTest, RegistersItselfWithItsPanelEntry) {
    ASSERT_EQ(runProgram("-RegServer"), 0);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"QnSettingsDesk.Application", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_CommonPreferencesEditor);
    const auto server =
        ClassesRoot::ReadDefault(ClassKeyName(CLSID_CommonPreferencesEditor) + u"\\LocalServer32");
    ASSERT_TRUE(server);
    EXPECT_NE(server->find(u"QnSettingsDesk"), std::u16string::npos);
    EXPECT_EQ(componentText("GroupID"), "80");
    EXPECT_EQ(componentText("IconNo"), "100");
    EXPECT_EQ(componentText("Order"), "10");

    runProgram("-UnregServer");
    EXPECT_NE(CLSIDFromProgID(u"QnSettingsDesk.Application", &clsid), S_OK);
    EXPECT_EQ(componentText("GroupID"), "(no entry)");
}

TEST_F(SettingsProgramTest, AnotherProgramOpensTheSheet) {
    ASSERT_EQ(runProgram("-RegServer"), 0);
    ComPtr<IDravoAppletInterface> applet;
    ASSERT_EQ(CoCreateInstance(CLSID_CommonPreferencesEditor, nullptr, CLSCTX_LOCAL_SERVER,
                               IidOf<IDravoAppletInterface>, applet.putVoid()),
              S_OK);
    // Starts at -1, so that the 0 expected below proves GetHwnd wrote it.
    LONG window = -1;
    EXPECT_EQ(applet->GetHwnd(&window), S_OK);
    EXPECT_EQ(window, 0) << "no sheet before Command";
    EXPECT_EQ(applet->Command(0, nullptr, nullptr), S_OK);
    EXPECT_EQ(applet->GetHwnd(&window), S_OK);
    EXPECT_NE(window, 0);
    const LONG shown = window;
    // A second Command, even with another first argument, must keep the same window.
    EXPECT_EQ(applet->Command(7, nullptr, nullptr), S_OK);
    EXPECT_EQ(applet->GetHwnd(&window), S_OK);
    EXPECT_EQ(window, shown) << "the one sheet";
    // The client cannot end the server through Quit, so the sheet outlives this test's calls and
    // TearDown ends the process.
    LONG result = 0;
    EXPECT_EQ(applet->Quit(&result), E_NOTIMPL);
}

// The first start runs without a switch and before the class is registered here, yet it must
// become the server of the class. The second must then give way to it.
TEST_F(SettingsProgramTest, AStartByItselfRunsOnce) {
    ChildProcess first(SETTINGS_PROGRAM, {});
    ASSERT_TRUE(first.started());
    ASSERT_EQ(runProgram("-RegServer"), 0);
    // The first start serves the class; its sheet is the main window.
    ASSERT_EQ(serverProcess(30000), first.pid());
    // Asked for only after the first start owns the class's name, so that COM connects to that
    // process. No Command is needed for a window here, as that sheet is shown already.
    ComPtr<IDravoAppletInterface> applet;
    ASSERT_EQ(CoCreateInstance(CLSID_CommonPreferencesEditor, nullptr, CLSCTX_LOCAL_SERVER,
                               IidOf<IDravoAppletInterface>, applet.putVoid()),
              S_OK);
    LONG window = 0;
    EXPECT_EQ(applet->GetHwnd(&window), S_OK);
    EXPECT_NE(window, 0);
    ChildProcess second(SETTINGS_PROGRAM, {});
    EXPECT_TRUE(second.waitFor(10000).has_value()) << "the second start ends at once";
    EXPECT_FALSE(first.waitFor(0).has_value()) << "the first still shows its sheet";
}
