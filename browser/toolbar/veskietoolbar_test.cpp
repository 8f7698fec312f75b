// The browser toolbar in the browser host, as a user of the browser meets
// it: the test plays the extension (its toolbar menu, its pages), the
// store and the engine are served in this process.

#include "browser/infostore/fakepairlocator.h"
#include "browser/toolbar/toolbargroups.h"
#include "browser/toolbar/toolbartesting.h"
#include "platform/browser/host/browserhost.h"
#include "platform/browser/host/fakeextension.h"
#include "platform/browser/host/hosttesting.h"
#include "platform/browser/toolbarcontrol.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const std::u16string kAppletGroup = u"{F1D53743-2FCC-42e4-B645-045BD1C24EEE}";
const std::u16string kDictGroup = u"{F1D53747-2FCC-42e4-B645-045BD1C24EEE}";
const QString kSession = "band test";

// The store keeps its records by this number. The handles follow from the session name and the
// window number alone, so a test can set a pair for a window before that window is opened.
LONG cookieOf(qint64 window) {
    return HwndToLong(FrameHandlesOf(kSession.toStdString(), window).toolbarHost);
}

class ToolbarBand : public testing::Test {
protected:
    // Runs once for the suite, so the registered components, the groups and whatever the
    // components record are shared by the tests. That is why they compare counters with a value
    // read beforehand.
    static void SetUpTestSuite() {
        StartHostApplication();
        ASSERT_TRUE(RegisterLibrary(QNBROWSERSTRIP));
        ASSERT_TRUE(RegisterLibrary(TEST_COMPONENTS));
        WriteTestPageGroup();
        // The button takes the group's text, not the component's: the tests find it as 選択文翻訳,
        // never as クイック翻訳.
        WriteToolbarGroup(
            kAppletGroup, {{u"", u"選択文翻訳"}, {u"Order", DWORD(30)}},
            {{u"QnToolbarTest.Applet",
              {{u"", u"クイック翻訳"}, {u"ImageIndex", DWORD(8)}, {u"Sniffer", DWORD(1)}}}});
        // DictIt is what sets this button apart from the others: under English to Japanese it goes
        // grey while the page button stays enabled.
        WriteToolbarGroup(kDictGroup,
                          {{u"", u"辞書"}, {u"Order", DWORD(40)}, {u"DictIt", DWORD(1)}},
                          {{u"QnToolbarTest.Command3", {{u"ImageIndex", DWORD(8)}}}});
    }

    // The replies are in place before either side starts, so a request from the host does not
    // arrive before its answer is known.
    void SetUp() override {
        extension_.OnRequest("tab.state", [](const QJsonObject&) -> QJsonValue {
            return QJsonObject{{"url", "http://page.test/"}, {"status", "complete"}};
        });
        // The text carries the tab number, so tab 11 answers 選択 11. A component that shows this
        // text must have asked the right tab.
        extension_.OnRequest("frame.selection", [](const QJsonObject& args) -> QJsonValue {
            return QJsonObject{{"type", "Text"},
                               {"text", QString("選択 %1").arg(args["tab"].toInt())}};
        });
        extension_.OnRequest("frame.children",
                             [](const QJsonObject&) -> QJsonValue { return QJsonArray{}; });
        // Keeps the items of the menu for later checks and answers with the choice. The choice is
        // read when the menu is asked for, so a test sets menuChoice_ before it presses the arrow.
        extension_.OnRequest("menu.show", [this](const QJsonObject& args) -> QJsonValue {
            std::lock_guard lock(menuLock_);
            shownMenus_.push_back(args["items"].toArray());
            return menuChoice_;
        });
        port_ = std::make_unique<ExtensionPort>(extension_.HostReadFd(), extension_.HostWriteFd());
        host_ = std::make_unique<BrowserHost>(*port_);
        host_->Start(nullptr);
        extension_.Start();
    }

    // The host works on the port and the port on the descriptors of extension_, so they go in that
    // order while extension_ still exists.
    void TearDown() override {
        host_.reset();
        port_.reset();
    }

    // Opens all the windows with one greeting. For example {{1, 11}, {2, 21}} gives window 1 with
    // tab 11 and window 2 with tab 21.
    void open(std::initializer_list<std::pair<int, int>> windows) {
        QJsonArray opened;
        for (auto [window, tab] : windows)
            opened.append(QJsonObject{{"window", window}, {"tab", tab}});
        extension_.Send({{"type", "hello"}, {"session", kSession}, {"windows", opened}});
    }

    // The buttons of the window's toolbar once they satisfy `wanted`.
    QJsonArray toolbarWhen(int window, const std::function<bool(const QJsonArray&)>& wanted) {
        QJsonArray last;
        QElapsedTimer waited;
        waited.start();
        // Several toolbar messages may come before the wanted one, and some may be for another
        // window, so the loop takes them one by one for up to ten seconds. Each wait is short and
        // pumps messages, which lets the host work on this thread meanwhile.
        while (waited.elapsed() < 10000) {
            std::optional<QJsonObject> shown = extension_.WaitFor("toolbar", 100, PumpOnce);
            if (shown && (*shown)["window"].toInt() == window) {
                last = (*shown)["buttons"].toArray();
                if (wanted(last))
                    return last;
            }
        }
        // This failure does not stop the test: the caller goes on with the last buttons seen, or
        // with an empty array when no message came for the window.
        ADD_FAILURE() << "the toolbar never came as wanted; last: "
                      << QJsonDocument(last).toJson().toStdString();
        return last;
    }

    // Gives an empty object when no button has the text. Its fields read as false, so a wait for a
    // button to be disabled is also met when the button is absent.
    static QJsonObject button(const QJsonArray& buttons, const QString& text) {
        for (const QJsonValue& b : buttons)
            if (b.toObject()["text"].toString() == text)
                return b.toObject();
        return {};
    }

    // The toolbar handle and the command id go back just as the toolbar message gave them. The
    // arrow asks for the menu, the button itself for the current command.
    void press(int window, const QJsonObject& pressed, bool arrow) {
        extension_.Send({{"type", arrow ? "toolbarDropDown" : "toolbarCommand"},
                         {"window", window},
                         {"toolbar", pressed["toolbar"]},
                         {"command", pressed["id"]}});
    }

    // Writes to the store behind the toolbar's back. A window that is already open needs navigated
    // or a toolbarShown message before its buttons follow the new pair.
    void setPair(qint64 window, std::u16string_view pair) {
        store_.Store().put_CurrentEnginePair(cookieOf(window), ComBstr(pair).get());
    }
    void navigated(int window, int tab) {
        extension_.Send({{"type", "navigated"},
                         {"window", window},
                         {"tab", tab},
                         {"url", "http://page.test/"}});
    }

    // Korean to Arabic is in neither list and serves as the unusable pair. English to Japanese is
    // in the first list alone and serves as the cross pair. The two pairs found in both lists
    // enable the dictionary button too.
    FakePairLocator locator_{
        {u"Chinese to Japanese", u"English to Japanese", u"Japanese to Chinese"},
        {u"Chinese to Japanese", u"Japanese to Chinese"}};
    ScopedInProcessStore store_;
    FakeExtension extension_;
    std::unique_ptr<ExtensionPort> port_;
    std::unique_ptr<BrowserHost> host_;
    std::mutex menuLock_;
    std::vector<QJsonArray> shownMenus_;
    int menuChoice_ = 0;
};

bool enabled(const QJsonObject& button) {
    return button["enabled"].toBool();
}

TEST_F(ToolbarBand, ButtonsFollowTheWindowsEnginePair) {
    setPair(1, u"Korean to Arabic");
    open({{1, 11}});
    // The four buttons are the picker and one for each of the page, applet and dictionary groups.
    // The picker must also be enabled, so that an early message sent before the states were set
    // does not end the wait.
    QJsonArray buttons = toolbarWhen(
        1, [](const QJsonArray& b) { return b.size() == 4 && enabled(b[0].toObject()); });
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[0].toObject()["text"], "翻訳方向の選択") << "the picker's group comes first";
    EXPECT_TRUE(buttons[0].toObject()["wholeDropDown"].toBool());
    EXPECT_FALSE(buttons[0].toObject()["showText"].toBool());
    EXPECT_TRUE(enabled(buttons[0].toObject())) << "it ignores the engine";
    EXPECT_TRUE(button(buttons, "ページ翻訳")["dropDown"].toBool());
    EXPECT_TRUE(button(buttons, "ページ翻訳")["showText"].toBool());
    EXPECT_FALSE(enabled(button(buttons, "ページ翻訳"))) << "no usable pair yet";
    // Kept to show that the picture changes with the pair, first from this one and then from the
    // Chinese one.
    const QString firstPicture = buttons[0].toObject()["image"].toString();

    setPair(1, u"Chinese to Japanese");
    navigated(1, 11);
    // The dictionary button has the strictest condition of the four, so once it is enabled the
    // others can be checked in the same message.
    buttons = toolbarWhen(1, [](const QJsonArray& b) { return enabled(button(b, "辞書")); });
    EXPECT_TRUE(enabled(button(buttons, "ページ翻訳")));
    EXPECT_TRUE(enabled(button(buttons, "選択文翻訳")));
    const QString chinesePicture = buttons[0].toObject()["image"].toString();
    EXPECT_NE(chinesePicture, firstPicture) << "the picker shows the pair";

    // A pair changed elsewhere shows when the toolbar menu is opened.
    setPair(1, u"English to Japanese");
    extension_.Send({{"type", "toolbarShown"}, {"window", 1}});
    buttons = toolbarWhen(1, [](const QJsonArray& b) { return !enabled(button(b, "辞書")); });
    EXPECT_TRUE(enabled(button(buttons, "ページ翻訳")))
        << "a cross pair disables only DictIt groups";
    EXPECT_NE(buttons[0].toObject()["image"].toString(), chinesePicture);
}

TEST_F(ToolbarBand, ThePickersMenuSetsThePairOfThisWindowOnly) {
    // Window 2 gets its pair before it opens and window 1 afterwards, so window 1 has to be told
    // by navigated.
    setPair(2, u"Chinese to Japanese");
    open({{1, 11}, {2, 21}});
    setPair(1, u"Chinese to Japanese");
    navigated(1, 11);
    QJsonArray buttons =
        toolbarWhen(1, [](const QJsonArray& b) { return enabled(button(b, "辞書")); });
    menuChoice_ = 2; // English to Japanese
    press(1, buttons[0].toObject(), true);
    // The dictionary button going grey is the sign that the cross pair has reached window 1; the
    // store is read after that.
    buttons = toolbarWhen(1, [](const QJsonArray& b) { return !enabled(button(b, "辞書")); });
    EXPECT_EQ(store_.PairOf(cookieOf(1)), u"English to Japanese");
    EXPECT_EQ(store_.PairOf(cookieOf(2)), u"Chinese to Japanese")
        << "the other window keeps its pair";
    ASSERT_EQ(shownMenus_.size(), 1u);
    // The three pairs of the first list have three different source languages. The Chinese entry
    // is checked because the menu was built while the window still had Chinese to Japanese.
    EXPECT_EQ(shownMenus_[0].size(), 3) << "a submenu per source language";
    EXPECT_EQ(shownMenus_[0][2].toObject()["text"], "中国語から");
    EXPECT_TRUE(shownMenus_[0][2].toObject()["checked"].toBool());
}

TEST_F(ToolbarBand, AGroupsMenuRunsTheChosenComponentAndRemembersIt) {
    setPair(1, u"Chinese to Japanese");
    open({{1, 11}});
    QJsonArray buttons =
        toolbarWhen(1, [](const QJsonArray& b) { return enabled(button(b, "ページ翻訳")); });
    // The count may come from earlier tests, or be missing if the component has never run, hence
    // the fallback to 0 and the comparison with before + 1.
    const auto before = ComponentNumber(u"QnToolbarTest.Command2", u"Execs").value_or(0);
    // Menu choices count from 1 and commands from 0, so choice 2 is the command that reads back
    // below as 1.
    menuChoice_ = 2;
    press(1, button(buttons, "ページ翻訳"), true);
    ASSERT_TRUE(WaitUntil([&] {
        return ComponentNumber(u"QnToolbarTest.Command2", u"Execs").value_or(0) == before + 1;
    }));
    ASSERT_EQ(shownMenus_.size(), 1u);
    const QJsonArray items = shownMenus_[0];
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].toObject()["text"], " 訳文のみ");
    EXPECT_TRUE(items[0].toObject()["checked"].toBool());
    EXPECT_TRUE(items[1].toObject()["image"].toString().startsWith("data:image/png;base64,"));
    EXPECT_EQ(ComponentNumber(u"QnToolbarTest.Command2", u"Command"), 1u);
    EXPECT_EQ(ComponentNumber(u"QnToolbarTest.Command2", u"Store"), 1u);
    EXPECT_EQ(ComponentText(u"QnToolbarTest.Command2", u"Group"),
              u"{F1D53742-2FCC-42E4-B645-045BD1C24EEE}");
    EXPECT_EQ(ToolbarState(kTestPageGroup, u"CurrentCommand"), 1u);

    // The button now runs the chosen component, which was sited once.
    const auto sitings = ComponentNumber(u"QnToolbarTest.Command2", u"Sitings");
    // Pressed without the arrow, so no menu is asked for. Execs goes from before + 1 to before + 2
    // while Sitings must stand still.
    press(1, button(buttons, "ページ翻訳"), false);
    ASSERT_TRUE(WaitUntil([&] {
        return ComponentNumber(u"QnToolbarTest.Command2", u"Execs").value_or(0) == before + 2;
    }));
    EXPECT_EQ(ComponentNumber(u"QnToolbarTest.Command2", u"Sitings"), sitings);
    // The chosen command outlives the window and the test, so it is put back to the first one for
    // the tests that follow.
    SetToolbarState(kTestPageGroup, 0);

    // The window goes: what the toolbar sited goes from the site with it.
    const DWORD unsitings = ComponentNumber(u"QnToolbarTest.Command2", u"Unsitings").value_or(0);
    extension_.Send({{"type", "windowClosed"}, {"window", 1}});
    // The frame going away marks the end of the closing, so the count can be read at once
    // afterwards.
    ASSERT_TRUE(WaitUntil([this] { return host_->Frame(1) == nullptr; }));
    EXPECT_EQ(ComponentNumber(u"QnToolbarTest.Command2", u"Unsitings").value_or(0), unsitings + 1);
}

TEST_F(ToolbarBand, AnAppletGetsTheSelectionAndTheWindowsPairAndIsMadeForEachPress) {
    setPair(1, u"Japanese to Chinese");
    open({{1, 11}});
    QJsonArray buttons =
        toolbarWhen(1, [](const QJsonArray& b) { return enabled(button(b, "選択文翻訳")); });
    // Two presses must raise this count by two; a component kept from the first press would leave
    // it at one.
    const DWORD made = ComponentNumber(u"QnToolbarTest.Applet", u"Made").value_or(0);
    press(1, button(buttons, "選択文翻訳"), false);
    ASSERT_TRUE(WaitUntil(
        [&] { return ComponentNumber(u"QnToolbarTest.Applet", u"Made").value_or(0) == made + 1; }));
    // The component can exist before it has the selection, which comes from the extension, so the
    // text has a wait of its own.
    ASSERT_TRUE(
        WaitUntil([&] { return ComponentText(u"QnToolbarTest.Applet", u"Text") == u"選択 11"; }));
    EXPECT_EQ(ComponentText(u"QnToolbarTest.Applet", u"Pair"), u"Japanese to Chinese");
    EXPECT_EQ(ComponentNumber(u"QnToolbarTest.Applet", u"Option"), 0u);
    press(1, button(buttons, "選択文翻訳"), false);
    EXPECT_TRUE(WaitUntil(
        [&] { return ComponentNumber(u"QnToolbarTest.Applet", u"Made").value_or(0) == made + 2; }));
}

TEST_F(ToolbarBand, NothingRunsWithoutAUsablePairOrForAnIdOfNoGroup) {
    setPair(1, u"Korean to Arabic");
    open({{1, 11}});
    QJsonArray buttons = toolbarWhen(1, [](const QJsonArray& b) { return b.size() == 4; });
    const DWORD execs = ComponentNumber(u"QnToolbarTest.Command1", u"Execs").value_or(0);
    const HWND toolbar =
        reinterpret_cast<HWND>(uintptr_t(buttons[0].toObject()["toolbar"].toInteger()));
    const HWND site = host_->Frame(1)->Handles().site;
    // Enables the button by force in the window itself. The press then gets past the grey state
    // and has to be refused by the host for want of a usable pair.
    SendMessage(toolbar, TB_ENABLEBUTTON, WPARAM(button(buttons, "ページ翻訳")["id"].toInt()),
                TRUE);
    press(1, button(buttons, "ページ翻訳"), false);
    // Messages are handled in order: once the toolbar comes, the press was.
    extension_.Send({{"type", "toolbarShown"}, {"window", 1}});
    ASSERT_TRUE(extension_.WaitFor("toolbar", 5000, PumpOnce));
    // With a usable pair, the unknown ids alone can keep the next two commands from running.
    setPair(1, u"Chinese to Japanese");
    // Sent straight to the site in the form a toolbar press takes, with the toolbar's handle as
    // the sender.
    SendMessage(site, WM_COMMAND, 1999, reinterpret_cast<LPARAM>(toolbar));
    SendMessage(site, WM_COMMAND, 2999, reinterpret_cast<LPARAM>(toolbar));
    // Gives anything the commands may have posted a chance to run before the count is compared.
    for (int i = 0; i < 50; ++i)
        PumpOnce();
    EXPECT_EQ(ComponentNumber(u"QnToolbarTest.Command1", u"Execs").value_or(0), execs);
}

TEST_F(ToolbarBand, AClosedWindowsRecordGoesFromTheStore) {
    setPair(1, u"Chinese to Japanese");
    open({{1, 11}});
    toolbarWhen(1, [](const QJsonArray& b) { return enabled(button(b, "ページ翻訳")); });
    store_.Store().put_PropertyString(cookieOf(1), ComBstr(u"kept").get(), ComBstr(u"yes").get());
    extension_.Send({{"type", "windowClosed"}, {"window", 1}});
    ASSERT_TRUE(WaitUntil([this] { return host_->Frame(1) == nullptr; }));
    ComBstr value;
    // The key follows from the session and window number, so a record left behind would be met
    // again by a later window 1.
    store_.Store().get_PropertyString(cookieOf(1), ComBstr(u"kept").get(), value.put());
    EXPECT_EQ(value.str(), u"");
}

} // namespace
