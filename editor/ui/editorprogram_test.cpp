// The editor program as COM and the desktop start it: registering and
// unregistering itself, and a start by COM that ends with its last client.

#include "editor/ui/translationassistantapplication.h"
#include "framework/apptesting.h"
#include "framework/panelcomponents.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/dbustransport.h"
#include "platform/registry/registry.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/programicons.h"
#include "platform/win/tickcount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Starts the built editor as a separate process with one switch and blocks until it ends. The
// tests take 0 as success.
int runEditor(const char* switchName) {
    return ChildProcess(EDITOR_PROGRAM, {switchName}).wait();
}

// Resolving the name is not enough: it must also lead to this program's class, so a name left
// pointing at another class counts as unregistered.
bool registered() {
    CLSID clsid{};
    return SUCCEEDED(CLSIDFromProgID(u"QnTwinEdit.Application", &clsid)) &&
           clsid == CLSID_TranslationAssistantApplication;
}

// The desktop's files of the program go to folders of the test's own.
class EditorProgramTest : public testing::Test {
protected:
    // The variables are set before any editor is started, so that child processes inherit them.
    // The last argument, 1, replaces values already present in the environment.
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        setenv("XDG_DATA_HOME", (desktop / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (desktop / "config").c_str(), 1);
    }
    void TearDown() override {
        // Runs while the variables still point at the test's folders, so the same files are found
        // again. It also cleans up after a test that stopped at a failed assertion; the result is
        // ignored because a test may have unregistered already.
        runEditor("-UnregServer");
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        CoUninitialize();
    }

    // A member, so the folder exists before SetUp and outlasts the unregistering in TearDown.
    TempDir desktop{"editor-desktop"};
};

// Registers, looks at each kind of record left behind (class, AppID, current version, desktop
// file, panel button), then unregisters and checks that a sample of them is gone.
TEST_F(EditorProgramTest, RegistersAndUnregistersItself) {
    ASSERT_EQ(runEditor("-RegServer"), 0);
    EXPECT_TRUE(registered());
    const std::u16string classKey = ClassKeyName(CLSID_TranslationAssistantApplication);
    auto server = ClassesRoot::ReadDefault(classKey + u"\\LocalServer32");
    ASSERT_TRUE(server);
    // Looks for the program's name anywhere in the command, since the folder depends on where the
    // build put it.
    EXPECT_NE(server->find(u"QnTwinEdit"), std::u16string::npos);
    EXPECT_EQ(ClassesRoot::ReadNamed(classKey, u"AppID"), GuidToString(APPID_TranslatorAssistant));
    EXPECT_EQ(ClassesRoot::ReadDefault(u"QnTwinEdit.Application\\CurVer"),
              u"QnTwinEdit.Application.1");
    // The workspace files open with the editor.
    EXPECT_TRUE(
        std::filesystem::exists(desktop / "data" / "applications" / "QnTwinEdit.Document.desktop"));

    // Its button in the operation panel, and the picture the panel shows on it.
    const std::u16string record =
        std::u16string(kPanelComponentKey) + u"\\QnTwinEdit.Application\\Info0";
    HKEY button = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, record.c_str(), 0, KEY_READ, &button),
              ERROR_SUCCESS);
    // Starting from 0 keeps a failed read from passing as group 40. The size goes in as the
    // buffer's length, here 4 bytes.
    DWORD group = 0;
    DWORD size = sizeof group;
    EXPECT_EQ(RegQueryValueExW(button, u"GroupID", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(&group), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(group, 40u);
    // Closed here because the same variable receives the key again in the check after
    // unregistering.
    RegCloseKey(button);
    EXPECT_FALSE(ExtractIcon(QString(EDITOR_PROGRAM).toStdU16String(), 128).isNull());

    ASSERT_EQ(runEditor("-UnregServer"), 0);
    EXPECT_FALSE(registered());
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, record.c_str(), 0, KEY_READ, &button),
              ERROR_SUCCESS);
    EXPECT_FALSE(ClassesRoot::ReadDefault(u"AppID\\" + GuidToString(APPID_TranslatorAssistant)));
}

TEST_F(EditorProgramTest, StartedByComItServesUntilItsLastClientLetsGo) {
    ASSERT_EQ(runEditor("-RegServer"), 0);
    ComPtr<IDispatch> application;
    ASSERT_EQ(CoCreateInstance(CLSID_TranslationAssistantApplication, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_IDispatch, application.putVoid()),
              S_OK);
    // The class's bus name leads to the connection that owns it. D-Bus does not reuse such a
    // connection name, so once it has no owner, this very server has gone, even if another were
    // started.
    const QString server =
        DBusTransport::NameOwner(ClassBusName(CLSID_TranslationAssistantApplication));
    ASSERT_FALSE(server.isEmpty());

    // Drops the only reference held here, which should let the server end.
    application = nullptr;
    const DWORD start = GetTickCount();
    // Polls for at most 20 seconds. The condition passed to WaitServingCalls is never true, so
    // each round lasts its full time while calls are still served.
    while (!DBusTransport::NameOwner(server).isEmpty() &&
           TickDifference(GetTickCount(), start) < 20000)
        WaitServingCalls([] { return false; }, 20);
    EXPECT_TRUE(DBusTransport::NameOwner(server).isEmpty()) << "the program ended";
}

// Once a Command has shown the window, losing the last client must no longer end the program; only
// Quit does.
TEST_F(EditorProgramTest, AClientsCommandShowsTheEditorWhichStaysUntilItIsQuit) {
    ASSERT_EQ(runEditor("-RegServer"), 0);
    ComPtr<IDravoAppletInterface> editor;
    ASSERT_EQ(CoCreateInstance(CLSID_TranslationAssistantApplication, nullptr, CLSCTX_LOCAL_SERVER,
                               IidOf<IDravoAppletInterface>, editor.putVoid()),
              S_OK);
    LONG window = 0;
    ASSERT_EQ(editor->GetHwnd(&window), S_OK);
    EXPECT_EQ(window, 0) << "no window before the first Command";
    ASSERT_EQ(editor->Command(0, nullptr, nullptr), S_OK);
    ASSERT_EQ(editor->GetHwnd(&window), S_OK);
    EXPECT_NE(window, 0);
    const QString server =
        DBusTransport::NameOwner(ClassBusName(CLSID_TranslationAssistantApplication));
    ASSERT_FALSE(server.isEmpty());

    // The user has the editor now.
    editor = nullptr;
    // Gives the program time to leave if it wrongly meant to; checking at once would pass too
    // easily.
    WaitServingCalls([] { return false; }, 500);
    ASSERT_FALSE(DBusTransport::NameOwner(server).isEmpty()) << "still running";

    // A new client connects while the first server still runs. The loop below watches the earlier
    // `server` name, so Quit has to reach that same process for the test to pass.
    ASSERT_EQ(CoCreateInstance(CLSID_TranslationAssistantApplication, nullptr, CLSCTX_LOCAL_SERVER,
                               IidOf<IDravoAppletInterface>, editor.putVoid()),
              S_OK);
    LONG result = -1;
    EXPECT_EQ(editor->Quit(&result), S_OK);
    // Released before the wait, so that this client cannot be what keeps the program alive.
    editor = nullptr;
    const DWORD start = GetTickCount();
    while (!DBusTransport::NameOwner(server).isEmpty() &&
           TickDifference(GetTickCount(), start) < 20000)
        WaitServingCalls([] { return false; }, 20);
    EXPECT_TRUE(DBusTransport::NameOwner(server).isEmpty()) << "quit as the user closes it";
}

} // namespace
