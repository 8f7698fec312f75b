// The panel's program as the desktop and COM start it: registering itself,
// a start while another is deciding, and a start by COM whose client's
// Command keeps it running.

#include "panel/cveskpanel.h"

#include "framework/panelcomponents.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/classesroot.h"
#include "platform/com/classobjects.h"
#include "platform/com/dbustransport.h"
#include "platform/desktop/namedmutex.h"
#include "platform/testing/childprocess.h"
#include "platform/win/tickcount.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Blocks until the program ends, so it suits only switches that make the program exit.
int runPanel(const std::vector<std::string>& arguments) {
    return ChildProcess(QNDOCK, arguments).wait();
}

// The editor's button, so that the panel has something to show.
void installAnApplet() {
    ClassesRoot::WriteDefault(u"Some.Applet\\CLSID", u"{6A3E0000-0000-4000-8000-0000000000A1}");
    // The applet's server has to be a file that exists for ServerFileExists to accept the ProgID,
    // hence a program found on ordinary systems.
    ClassesRoot::WriteDefault(u"CLSID\\{6A3E0000-0000-4000-8000-0000000000A1}\\LocalServer32",
                              u"/bin/sh");
    PanelComponentInfo info;
    info.groupId = 40;
    info.text = info.shortText = u"エディタ";
    WritePanelComponent({u"Some.Applet", {info}}, u"/bin/sh");
}

// Gives each test an initialized COM and removes the panel's registration afterwards, so that no
// test sees what another registered.
class QnDockProgramTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps referring to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char name[] = "panel_program_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override {
        // Also runs after a failed assertion, which may have left the program registered.
        runPanel({"-UnregServer"});
        CoUninitialize();
    }
};

TEST_F(QnDockProgramTest, RegistersAndUnregistersItselfWhetherAPanelRunsOrNot) {
    // A panel that runs does not keep another start from registering.
    std::unique_ptr<NamedMutex> running = NamedMutex::Acquire("QnDock");
    // The test process now poses as the running panel; a registering start passes because it takes
    // neither mutex.
    ASSERT_TRUE(running);
    ASSERT_EQ(runPanel({"/RegServer"}), 0);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(kPanelProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_CVeskPanel);
    EXPECT_EQ(ClassesRoot::ReadDefault(u"QnBusinessPanel.Application\\CurVer"),
              u"QnBusinessPanel.Application.1");
    const auto server =
        ClassesRoot::ReadDefault(ClassKeyName(CLSID_CVeskPanel) + u"\\LocalServer32");
    ASSERT_TRUE(server);
    EXPECT_NE(server->find(u"QnDock"), std::u16string::npos);
    EXPECT_EQ(ClassesRoot::ReadNamed(ClassKeyName(CLSID_CVeskPanel), u"AppID"),
              GuidToString(APPID_QnDock));

    // The other prefix and lower case, where the registering start used a slash and mixed case:
    // both spellings have to work.
    ASSERT_EQ(runPanel({"-unregserver"}), 0);
    EXPECT_NE(CLSIDFromProgID(kPanelProgId, &clsid), S_OK);
}

TEST_F(QnDockProgramTest, AStartWhileAnotherIsDecidingEndsAtOnce) {
    std::unique_ptr<NamedMutex> deciding = NamedMutex::Acquire("QnDockShow");
    ASSERT_TRUE(deciding);
    // The child fails to acquire QnDockShow and leaves before it tries QnDock.
    ChildProcess panel(QNDOCK, {});
    EXPECT_TRUE(panel.waitFor(20000).has_value());
    EXPECT_FALSE(NamedMutex::IsHeld("QnDock")) << "it did not become the running panel";
}

TEST_F(QnDockProgramTest, StartedByComAClientsCommandShowsThePanelWhichStays) {
    installAnApplet();
    ChildProcess panel(QNDOCK, {"-Embedding"});
    const QString name = ClassBusName(CLSID_CVeskPanel);
    const DWORD start = GetTickCount();
    // Waits until the panel owns its class's bus name, serving calls in slices of 20 ms. After 20
    // seconds the loop simply ends and the assertions below decide.
    while (DBusTransport::NameOwner(name).isEmpty() &&
           TickDifference(GetTickCount(), start) < 20000)
        WaitServingCalls([] { return false; }, 20);
    ComPtr<IVeskPanel> object;
    ASSERT_EQ(CoCreateInstance(CLSID_CVeskPanel, nullptr, CLSCTX_LOCAL_SERVER, IidOf<IVeskPanel>,
                               object.putVoid()),
              S_OK);
    LONG value = 0;
    EXPECT_EQ(object->GetHwnd(&value), E_NOTIMPL);
    EXPECT_EQ(object->Quit(&value), E_NOTIMPL);
    // The embedded start made no window; this Command leads to EnsurePanelWindow, which creates it
    // and locks the program.
    ASSERT_EQ(object->Command(7, nullptr, nullptr), S_OK);
    EXPECT_TRUE(NamedMutex::IsHeld("QnDock"));
    // Lets go of the test's only reference, leaving the lock to keep the panel alive.
    object = nullptr;
    // A program that quit with its last client would be gone well within this.
    EXPECT_FALSE(panel.waitFor(1500).has_value()) << "the panel stays after its client";
}

} // namespace
