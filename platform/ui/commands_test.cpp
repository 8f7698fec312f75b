/*
 * Checks that a command id reaches the right handler however it was issued: by a menu item, a
 * toolbar button, an accelerator or a posted window message. The fixture puts a main window, a
 * small view and a frame behind a router, and the handlers leave their traces in the view's log
 * and the frame's fields. Commands act as soon as an action is triggered, but an item's look
 * follows in a separate update pass, so the tests change state, start that pass and then look at
 * the action.
 */
#include "platform/ui/commands.h"

#include "platform/testing/dialogdriver.h"
#include "platform/ui/resources.h"
#include "platform/ui/uitestapp.h"
#include "platform/ui/windowmessage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include <vector>

namespace {

constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_VIEW_RULER = 32801;
constexpr UINT ID_NOBODY = 32802;
constexpr UINT ID_PAIR_FIRST = 1234;

// A view that knows copying, in front of a frame that knows opening and the
// ruler, in front of the application.
struct View : CommandTarget {
    View() {
        Commands().OnCommand(ID_EDIT_COPY, [this] { log.push_back("view copy"); });
        // Reads the flag when the update runs, so a change of hasSelection shows in the item after
        // the next update, not at once.
        Commands().OnUpdate(ID_EDIT_COPY, [this](CmdUI& ui) { ui.Enable(hasSelection); });
    }
    std::vector<std::string> log;
    bool hasSelection = false;
};

struct Frame : CommandTarget {
    explicit Frame(View& v) : view(v) {
        // Logs into the view, so one vector shows the order of commands handled by different
        // targets.
        Commands().OnCommand(ID_FILE_OPEN, [this] { view.log.push_back("frame open"); });
        Commands().OnCommand(ID_VIEW_RULER, [this] { ruler = !ruler; });
        Commands().OnUpdate(ID_VIEW_RULER, [this](CmdUI& ui) {
            ui.SetCheck(ruler);
            ui.SetText(ruler ? "Hide &Ruler" : "Show &Ruler");
        });
        Commands().OnCommandRange(ID_PAIR_FIRST, ID_PAIR_FIRST + 9,
                                  [this](UINT id) { pair = int(id - ID_PAIR_FIRST); });
    }
    bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) override {
        // The first target that returns true ends the route. The qualified base call runs the
        // frame's own handlers; an unqualified one would come back here without end.
        return view.OnCmdMsg(id, code, ui) || CommandTarget::OnCmdMsg(id, code, ui) ||
               App().OnCmdMsg(id, code, ui);
    }
    View& view;
    bool ruler = false;
    // -1 means that no command of the range has arrived, since 0 is what the first id stores.
    int pair = -1;
};

class CommandTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterMenuTemplate(
            ResourceName(128, 0),
            {MenuItemTemplate::Popup("&File", {MenuItemTemplate::Item(ID_FILE_OPEN, "&Open...")}),
             MenuItemTemplate::Popup("&Edit", {MenuItemTemplate::Item(ID_EDIT_COPY, "&Copy"),
                                               MenuItemTemplate::Separator(),
                                               MenuItemTemplate::Item(ID_NOBODY, "Nobody")})});
        RegisterMenuTemplate(
            ResourceName(128, 1),
            {MenuItemTemplate::Popup("ファイル(&F)",
                                     {MenuItemTemplate::Item(ID_FILE_OPEN, "開く(&O)...")}),
             MenuItemTemplate::Popup("編集(&E)",
                                     {MenuItemTemplate::Item(ID_EDIT_COPY, "コピー(&C)")})});
        // Needs the registrations above. A failed ASSERT in SetUp keeps the test body from
        // running, so the bodies can count on the menus.
        ASSERT_TRUE(LoadMenu(*window.menuBar(), ResourceName(128, 0)));
        // The ruler is on the toolbar and in neither menu template, so opening a menu is not what
        // updates it.
        SetCommandId(window.addToolBar("tools")->addAction("Ruler"), ID_VIEW_RULER);
    }

    // Searches the window's whole object tree, submenus included, and gives the first match or
    // null.
    QAction* item(UINT id) {
        for (QAction* action : window.findChildren<QAction*>()) {
            if (GetCommandId(action) == id)
                return action;
        }
        return nullptr;
    }
    QMenu* menu(int index) { return window.menuBar()->actions().at(index)->menu<QMenu*>(); }

    // The order matters: the frame is built from the view, the router from the window and the
    // frame. Destruction runs the other way, so the router goes before what it was given.
    QMainWindow window;
    View view;
    Frame frame{view};
    CommandRouter router{&window, &frame};
};

TEST_F(CommandTest, ItemsSendTheirCommandsAlongTheRoute) {
    item(ID_EDIT_COPY)->trigger();
    item(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(view.log, (std::vector<std::string>{"view copy", "frame open"}));
    // Id 1237 lies in the frame's range, and 1237 - 1234 stores 3.
    EXPECT_TRUE(router.SendCommand(ID_PAIR_FIRST + 3));
    EXPECT_EQ(frame.pair, 3);
    EXPECT_FALSE(router.SendCommand(ID_NOBODY));
}

TEST_F(CommandTest, PostedWmCommandIsRouted) {
    // Posting only queues the message, so the event loop has to run before the log can fill.
    PostMessage(HwndOf(&window), WM_COMMAND, ID_FILE_OPEN, 0);
    EXPECT_TRUE(RunEventsUntil([&] { return !view.log.empty(); }));
    EXPECT_EQ(view.log, std::vector<std::string>{"frame open"});
}

TEST_F(CommandTest, MenuUpdatesItsItemsAsItOpens) {
    // Emitting the signal does the work of opening the Edit menu without a popup on the screen.
    Q_EMIT menu(1)->aboutToShow();
    EXPECT_FALSE(item(ID_EDIT_COPY)->isEnabled()) << "the view has no selection";
    EXPECT_FALSE(item(ID_NOBODY)->isEnabled()) << "nobody handles it";
    view.hasSelection = true;
    Q_EMIT menu(1)->aboutToShow();
    EXPECT_TRUE(item(ID_EDIT_COPY)->isEnabled());
}

TEST_F(CommandTest, IdleUpdatesToolbarItems) {
    QAction* ruler = item(ID_VIEW_RULER);
    // The handler turns ruler to true at once; the action keeps its old check mark until its
    // update handler runs.
    ruler->trigger();
    EXPECT_FALSE(ruler->isChecked()) << "not updated yet";
    App().OnIdle(0);
    EXPECT_TRUE(ruler->isChecked());
    EXPECT_EQ(ruler->text(), "Hide &Ruler");
    EXPECT_TRUE(ruler->isEnabled());
}

TEST_F(CommandTest, AcceleratorsCarryCommandIds) {
    RegisterAcceleratorTable(128, {{QKeySequence("Ctrl+O"), ID_FILE_OPEN}});
    ASSERT_TRUE(LoadAccelerators(window, 128));
    EXPECT_FALSE(LoadAccelerators(window, 999));
    QAction* shortcut = nullptr;
    // Looks only at actions attached to the window itself, so the Open item of the File menu is
    // not taken for the accelerator.
    for (QAction* action : window.actions()) {
        if (action->shortcut() == QKeySequence("Ctrl+O"))
            shortcut = action;
    }
    ASSERT_NE(shortcut, nullptr);
    shortcut->trigger();
    EXPECT_EQ(view.log, std::vector<std::string>{"frame open"});
}

TEST_F(CommandTest, MenuOfTheOtherLanguageReplacesTheOldOne) {
    // A QPointer turns null when its object is deleted, which lets the test see when the old menu
    // goes.
    const QPointer<QMenu> old = menu(0);
    ASSERT_TRUE(LoadMenu(*window.menuBar(), ResourceName(128, 1)));
    // The old menu may be the one running the command that changed the menus:
    // it goes once control is back in the event loop.
    EXPECT_FALSE(old.isNull());
    // Delivers just the pending deferred deletions, without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    ASSERT_EQ(window.menuBar()->actions().size(), 2);
    EXPECT_EQ(menu(0)->title(), "ファイル(&F)");
    EXPECT_EQ(item(ID_NOBODY), nullptr) << "no item of the old menu is left";
    item(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(view.log, std::vector<std::string>{"frame open"});
    EXPECT_FALSE(LoadMenu(*window.menuBar(), ResourceName(128, 2)));
}

} // namespace
