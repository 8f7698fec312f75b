// The quick translation program as other programs meet it: registering
// itself, driven by a script through "QnSnapra.Application", and a second
// start that shows the running window instead.

#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/combstr.h"
#include "platform/com/dbustransport.h"
#include "platform/engine/appletinterface.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"
#include "platform/win/tickcount.h"
#include "quickwindow/snaprainterfaces.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Blocks until the program has ended and gives its exit code, so a registration is complete when
// the next step runs.
int runProgram(const char* switchName) {
    return ChildProcess(SNAPRA_PROGRAM, {switchName}).wait();
}

// Waits up to 20 s for `holds`, serving the thread's apartment.
bool eventually(const std::function<bool()>& holds) {
    const DWORD start = GetTickCount();
    while (!holds()) {
        if (TickDifference(GetTickCount(), start) > 20000)
            return false;
        // The predicate never holds, so this is a pause of 20 ms between checks in which incoming
        // calls are still served.
        WaitServingCalls([] { return false; }, 20);
    }
    return true;
}

// Takes over the string: it is copied and then freed, so callers must not use it again. A null
// BSTR counts as empty text, and the stored length is used so that embedded NULs survive.
std::u16string textOf(BSTR text) {
    std::u16string result = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    SysFreeString(text);
    return result;
}

bool keyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Each test gets a freshly registered program, with settings removed beforehand and a
// configuration folder of its own.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // Set before the first program start, so that child processes can inherit it.
        setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSnapra");
        // Registration has to come before any create(), which finds the program through its
        // registered class.
        ASSERT_EQ(runProgram("-RegServer"), 0);
    }
    void TearDown() override {
        // The proxy must be released while COM is still initialized, hence before CoUninitialize
        // and not in the member's destructor.
        application = nullptr;
        runProgram("-UnregServer");
        unsetenv("XDG_CONFIG_HOME");
        CoUninitialize();
    }

    // Starts the program when none is serving the class, and otherwise reaches the one already
    // running.
    void create() {
        ASSERT_EQ(CoCreateInstance(CLSID_SnapraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                   IidOf<ISnapraApplication2>, application.putVoid()),
                  S_OK);
    }
    std::u16string translation() {
        BSTR text = nullptr;
        EXPECT_EQ(application->get_TranslatedText(&text), S_OK);
        return textOf(text);
    }
    // The bus connection that serves the class now; empty while no program does.
    QString server() { return DBusTransport::NameOwner(ClassBusName(CLSID_SnapraApplication)); }

    ScopedStandInServer engine_;
    TempDir home_{"quick-program"};
    ComPtr<ISnapraApplication2> application;
};

TEST_F(ProgramTest, RegistersItsClassAndItsComponentEntries) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"QnSnapra.Application", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_SnapraApplication);
    EXPECT_TRUE(keyExists("Software\\Varnel\\Quorin\\Component\\QnSnapra.Application\\Info0"));
    EXPECT_TRUE(keyExists("Software\\Varnel\\Quorin\\IEAddinComponent\\"
                          "{F1D53743-2FCC-42e4-B645-045BD1C24EEE}\\QnSnapra.Application"));
    // Unregistering is checked by the parent key, so the Info0 entry below it must have gone as
    // well.
    ASSERT_EQ(runProgram("-UnregServer"), 0);
    EXPECT_NE(CLSIDFromProgID(u"QnSnapra.Application", &clsid), S_OK);
    EXPECT_FALSE(keyExists("Software\\Varnel\\Quorin\\Component\\QnSnapra.Application"));
}

TEST_F(ProgramTest, AScriptDrivesTheWindow) {
    create();
    BSTR text = nullptr;
    ASSERT_EQ(application->get_SourceText(&text), S_OK) << "works before any Command";
    EXPECT_EQ(textOf(text), u"");

    auto applet = application.query<IDravoAppletInterface>();
    ASSERT_TRUE(applet);
    ComBstr source(u"The cat sat.");
    ComBstr pair(u"English to Japanese");
    ASSERT_EQ(applet->Command(0, source.get(), pair.get()), S_OK);
    // The translation arrives some time after Command has returned, so it is polled for.
    ASSERT_TRUE(eventually([&] { return !translation().empty(); }));
    EXPECT_EQ(translation(), u"猫ＳＡＴ。");
    ASSERT_EQ(application->get_SourceText(&text), S_OK);
    EXPECT_EQ(textOf(text), u"The cat sat.");

    ComBstr next(u"The dog runs.");
    ASSERT_EQ(application->put_SourceText(next.get()), S_OK);
    // Waiting for text that is merely not empty would pass at once here, because the first
    // translation may still be showing.
    ASSERT_TRUE(eventually([&] { return translation() == u"犬点数。"; }));

    ASSERT_EQ(applet->Command(7, nullptr, nullptr), S_OK);
    ASSERT_EQ(application->get_SourceText(&text), S_OK);
    EXPECT_EQ(textOf(text), u"The dog runs.") << "an empty Command keeps the source";

    LONG window = 0;
    EXPECT_EQ(applet->GetHwnd(&window), S_OK);
    EXPECT_NE(window, 0);
    LONG visible = 0;
    EXPECT_EQ(application->get_WindowVisible(&visible), S_OK);
    EXPECT_EQ(visible, 1);
    // The third argument is a width and not a right edge: from 10 to 300 would be 290, but 300 is
    // read back.
    EXPECT_EQ(application->SetWindowRect(10, 20, 300, 200), S_OK);
    LONG width = 0;
    EXPECT_EQ(application->get_WindowRectWidth(&width), S_OK);
    EXPECT_EQ(width, 300);

    // Taken while the program still runs, because the end of this very connection is what the last
    // check waits for.
    const QString running = server();
    LONG unused = 0;
    EXPECT_EQ(applet->Quit(&unused), S_OK);
    EXPECT_TRUE(eventually([&] {
        // Starting from 1 keeps a failed call from looking like a hidden window.
        LONG shown = 1;
        application->get_WindowVisible(&shown);
        return shown == 0;
    }));
    // Both pointers hold the server's object, so both must go before the program can end.
    applet = nullptr;
    application = nullptr;
    EXPECT_TRUE(eventually([&] { return DBusTransport::NameOwner(running).isEmpty(); }))
        << "the program ends with its last client and its window";
}

TEST_F(ProgramTest, ASecondStartShowsTheRunningWindow) {
    ChildProcess first(SNAPRA_PROGRAM, {});
    // Without this wait, create() could come before the first program serves the class and start
    // another one.
    ASSERT_TRUE(eventually([&] { return !server().isEmpty(); }));
    create();
    ASSERT_TRUE(eventually([&] {
        LONG shown = 0;
        application->get_WindowVisible(&shown);
        return shown == 1;
    }));
    // Hidden on purpose, so that the window can only be visible again through the second start.
    ASSERT_EQ(application->put_WindowVisible(0), S_OK);
    const QString running = server();
    ChildProcess second(SNAPRA_PROGRAM, {});
    EXPECT_TRUE(second.waitFor(20000).has_value()) << "the second start ends";
    // An unchanged owner shows that the first program still serves the class and was not replaced
    // by the second.
    EXPECT_EQ(server(), running);
    EXPECT_TRUE(eventually([&] {
        LONG shown = 0;
        application->get_WindowVisible(&shown);
        return shown == 1;
    }));
}

} // namespace
