// The panel window on the offscreen platform, with a desktop of the test's
// making and the quick translation window's stand-in as the applet: what
// the applet gets when an entry is pressed, the settings entry, and where
// the panel stands.

#include "panel/cmainframe.h"

#include "editor/document/standins/appletstandins.h"
#include "framework/apptesting.h"
#include "framework/panelcomponents.h"
#include "panel/paneltesting.h"
#include "panel/paneltoolbar.h"
#include "panel/qndockpreffile.h"
#include "platform/com/activation.h"
#include "platform/desktop/fakedesktop.h"
#include "platform/testing/dialogdriver.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

// Gives each test its own desktop, an emptied settings key and two records of one applet, so that
// press() can choose between an entry that uses the selection and one that has its own command.
class PanelFrameTest : public testing::Test {
protected:
    void SetUp() override {
        App();
        RegisterPanelResourcesOnce();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        Desktop::SetCurrentForTesting(&desktop);
        // Positions, labels and hidden entries stored by an earlier test would otherwise reach the
        // next panel.
        RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Varnel\\Quorin\\QnDock");
        ForgetAppletCalls();
        ASSERT_TRUE(RegisterAppletStandIn(AppletStandIn::Snapra));
        // A second record of the quick translation window with a command of its own.
        PanelComponentInfo own;
        own.groupId = 20;
        own.order = 20;
        // Asks for the selection too, so the test shows that the record's command wins even when a
        // selection was copied.
        own.sniffer = true;
        own.text = own.shortText = u"定型文";
        own.command = u"the record's own text";
        PanelComponentInfo quick;
        quick.groupId = 20;
        quick.order = 10;
        quick.sniffer = true;
        quick.text = quick.shortText = u"クイック翻訳";
        // The place in this list is the info number that press() takes as its record: 0 is the
        // plain entry and 1 the one with its own text, whatever their order values say.
        WritePanelComponent({u"QnSnapra.Application", {quick, own}}, u"/nowhere/QnSnapra");
    }
    void TearDown() override {
        UnregisterAppletStandIn(AppletStandIn::Snapra);
        ForgetAppletCalls();
        // The fake desktop is a member of the fixture, so it is taken out of use before it is
        // destroyed.
        Desktop::SetCurrentForTesting(nullptr);
        CoUninitialize();
    }

    // Presses the entry and waits until the applet got its command.
    std::optional<AppletCall> press(CMainFrame& frame, const std::u16string& progId, int record) {
        // Calls from an earlier press must go first, or the wait below would end at once with an
        // old command.
        ForgetAppletCalls();
        const int position = frame.Commands().FindByProgID(progId, record);
        frame.PostCommand(UINT(frame.Commands().At(position).commandId));
        std::optional<AppletCall> command;
        // Launching takes several posted messages, so events are run until a "Command" call is
        // recorded. If none comes within 30 seconds the result is empty and the caller's assertion
        // fails.
        RunEventsUntil(
            [&] {
                for (const AppletCall& call : RecordedAppletCalls(AppletStandIn::Snapra))
                    if (call.method == u"Command")
                        command = call;
                return command.has_value();
            },
            30000);
        return command;
    }

    FakeDesktop desktop;
};

// Runs three presses on one panel: with a selection held by another application, with the record
// that has its own text, and with no selection at all.
TEST_F(PanelFrameTest, TheAppletGetsTheSelectionOrItsRecordsOwnText) {
    WindowFacts notes;
    notes.title = u"Notes";
    notes.visible = true;
    notes.processId = 4242;
    const HWND user = desktop.AddWindow(notes);
    desktop.SetActive(user);
    // Held as the primary selection, so the text can be read directly and no copy key has to be
    // sent.
    desktop.Hold(SelectionKind::Primary, user, {{kUtf8TextFormat, "selected words"}});

    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    std::optional<AppletCall> command = press(frame, u"QnSnapra.Application", 0);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->text, u"selected words");
    EXPECT_EQ(command->enginePair, u"") << "no information store: an empty pair";
    EXPECT_TRUE(desktop.sent.empty()) << "the selection came without a key";

    command = press(frame, u"QnSnapra.Application", 1);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->text, u"the record's own text") << "never the selection";

    // No selection anywhere: a copy key is tried, the applet starts all the
    // same with no text, and what the user had copied stays.
    desktop.Hold(SelectionKind::Primary, nullptr, {});
    // Filled beforehand to show that the attempt to copy leaves the user's clipboard as it was.
    desktop.Hold(SelectionKind::Clipboard, FakeDesktop::Ours(), {{kUtf8TextFormat, "copied"}});
    command = press(frame, u"QnSnapra.Application", 0);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->text, u"");
    // Just one key combination over the whole test: the first two presses sent none.
    EXPECT_EQ(desktop.sent, (std::vector<std::vector<UINT>>{{VK_CONTROL, 'C'}}));
    EXPECT_EQ(desktop.Held(SelectionKind::Clipboard).at(kUtf8TextFormat), "copied");
}

// The settings entry is a member of group 80, yet pressing it must not make it what the group's
// button starts, so currentMember is compared before and after.
TEST_F(PanelFrameTest, TheSettingsEntryOpensTheSheetAndLeavesItsGroupButtonAlone) {
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    CCommands& list = frame.Commands();
    const int group = list.FindGroup(80);
    ASSERT_GE(group, 0);
    const int before = list.At(group).currentMember;
    DialogDriver driver;
    // The answer is prepared before the command is posted, because the sheet is modal and runs its
    // own loop until it is dismissed.
    driver.Answer({IDCANCEL});
    frame.PostCommand(CCommands::kPanelSettingCommandId);
    EXPECT_TRUE(RunEventsUntil([&] { return !driver.Seen().empty(); }, 10000));
    EXPECT_EQ(driver.Seen().front().caption, QString::fromUtf8("操作パネルの設定"));
    EXPECT_EQ(list.At(group).currentMember, before);
}

// Each case stores a position, starts a fresh panel and compares where it stands. Only "30, 40" is
// kept.
TEST_F(PanelFrameTest, APlaceOutsideTheWorkAreaIsTheWorkAreasCorner) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        std::string stored;
        QPoint expected;
    };
    // The others fall back on the corner for different reasons: "5000, 5000" lies beyond the
    // screen, "-20, 10" has only its x outside, and "garbage" holds no numbers.
    for (const Case& c : {Case{"30, 40", QPoint(30, 40)}, Case{"5000, 5000", area.topLeft()},
                          Case{"-20, 10", area.topLeft()}, Case{"garbage", area.topLeft()}}) {
        // Stored before Create, which is where the panel reads its place.
        QnDockPrefFile("PanelInfo").SetString("Position", c.stored);
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        EXPECT_EQ(frame.pos(), c.expected) << c.stored;
    }
}

} // namespace
