// The panel's button bar: a button per group with the group's caption, the
// picture and tooltip of the member it starts, which buttons show and with
// an arrow, the drop-down menus, enabling, and a component with many
// pictures asked through its own interface.

#include "panel/paneltoolbar.h"

#include "framework/apptesting.h"
#include "framework/componentbutton.h"
#include "panel/cindicationsetting.h"
#include "panel/paneltesting.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/ui/commands.h"
#include "platform/ui/programicons.h"
#include "platform/ui/qtext.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

namespace {

// A list of four groups: quick (one member), editor (two, the second after
// a separator), settings (a settings member and the panel's own) and a group
// whose caption is empty.
CCommands sampleList() {
    // The tests find the first editor member by progId and reach the other two as the next
    // positions, so those three must stay adjacent and in this order.
    CCommands list;
    AddMember(list, {20, 10, u"クイック翻訳", u"クイック翻訳を起動し、文字列を翻訳します。"});
    AddMember(list, {40, 10, u"エディタ"});
    AddMember(list, {40, 20, u"別のエディタ", u"", true});
    // A third editor member leaves two visible when the first is hidden, which is what keeps the
    // arrow on that button.
    AddMember(list, {40, 30, u"三つ目", u"", true});
    AddMember(list, {80, 10, u"共通環境設定", u"", false, true});
    list.InsertOrderPosition(CCommands::MakePanelSettingCommand());
    // This group is added by hand, ahead of its member, to give it an empty caption and so reach
    // the placeholder in GetButtonText.
    list.AddGroup(90, u"", false, false, 40000, -1);
    AddMember(list, {90, 1, u"名無し"});
    return list;
}

// Finds the action through the group's command identifier, as the bar itself does. The group must
// exist in the list, because the position found is used unchecked.
QAction* buttonOf(PanelToolBar& bar, const CCommands& list, LONG group) {
    const UINT id = UINT(list.At(list.FindGroup(group)).commandId);
    for (QAction* action : bar.actions())
        if (GetCommandId(action) == id)
            return action;
    return nullptr;
}

// Sets up what the bar relies on: the application for widgets, the panel's resources for icons,
// and COM for creating components. COM is opened and closed around each test.
class PanelToolBarTest : public testing::Test {
protected:
    void SetUp() override {
        App();
        RegisterPanelResourcesOnce();
        // CoInitialize returns S_FALSE on a thread that is already initialised, so this also
        // catches an earlier test that left COM open.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    QWidget owner;
};

// Labelled or not, a button holds its picture, its label and its arrow
// whole: none is cut off at the bar's edge.
TEST_F(PanelToolBarTest, EveryButtonHoldsItsLabelWhole) {
    CCommands list = sampleList();
    PanelToolBar bar(list, &owner);
    ASSERT_TRUE(bar.LoadCommands(true));
    const IndicationSettings shown(list);
    bar.ApplyShownEntries(shown);
    // Going from labels to none and back checks that the common size is right after a change in
    // either direction.
    for (bool labels : {true, false, true}) {
        bar.SetShowText(labels);
        for (QAction* action : bar.actions()) {
            QWidget* button = bar.widgetForAction(action);
            if (!button)
                continue;
            EXPECT_TRUE(button->size().width() >= button->sizeHint().width() &&
                        button->size().height() >= button->sizeHint().height())
                << labels << " " << action->text().toStdString() << " " << button->width() << "x"
                << button->height() << " < " << button->sizeHint().width() << "x"
                << button->sizeHint().height();
        }
    }
}

// Reads the captions through GetButtonText and the tooltips from the actions, straight after
// LoadCommands. ApplyShownEntries is not needed for either, since building the buttons already
// picks each group's first member.
TEST_F(PanelToolBarTest, EveryGroupHasAButtonWithItsCaptionAndItsMembersTooltip) {
    CCommands list = sampleList();
    PanelToolBar bar(list, &owner);
    ASSERT_TRUE(bar.LoadCommands(true));
    std::vector<QString> labels;
    for (int index = 0; index < bar.actions().size(); ++index)
        labels.push_back(QStringFromAnsi(bar.GetButtonText(index)));
    EXPECT_EQ(labels,
              (std::vector<QString>{QString::fromUtf8("クイック"), QString::fromUtf8("エディタ"),
                                    QString::fromUtf8("設定"), QString::fromUtf8("？？？")}));
    EXPECT_TRUE(bar.GetShowText());
    // The group's tooltip is its first member's long text, else its text.
    EXPECT_EQ(buttonOf(bar, list, 20)->toolTip(),
              QString::fromUtf8("クイック翻訳を起動し、文字列を翻訳します。"));
    EXPECT_EQ(buttonOf(bar, list, 40)->toolTip(), QString::fromUtf8("エディタ"));
    // Without a component that reports otherwise, every applet's group can run.
    for (LONG group : {20, 40, 80, 90})
        EXPECT_TRUE(bar.IsButtonEnabled(list.At(list.FindGroup(group)).commandId)) << group;
    // Position 1 holds a member, not a group, so IsButtonEnabled answers true without looking at
    // any flags.
    EXPECT_TRUE(bar.IsButtonEnabled(list.At(1).commandId)) << "a member is always enabled";
}

TEST_F(PanelToolBarTest, HiddenMembersDecideWhichButtonsShowAndWithWhatArrow) {
    CCommands list = sampleList();
    PanelToolBar bar(list, &owner);
    ASSERT_TRUE(bar.LoadCommands(false));
    IndicationSettings shown(list);
    const int quick = list.FindByProgID(u"クイック翻訳", 0);
    const int editor = list.FindByProgID(u"エディタ", 0);
    const int settings = list.FindByProgID(u"共通環境設定", 0);
    // Three groups lose their first member, with different results: the quick group has none left,
    // the editor group two and the settings group one.
    shown.SetHidden(quick, true);
    shown.SetHidden(editor, true);
    shown.SetHidden(settings, true);
    bar.ApplyShownEntries(shown);

    auto popupOf = [&](LONG group) {
        return static_cast<QToolButton*>(bar.widgetForAction(buttonOf(bar, list, group)));
    };
    EXPECT_FALSE(buttonOf(bar, list, 20)->isVisible()) << "no member shown: no button";
    EXPECT_TRUE(buttonOf(bar, list, 40)->isVisible());
    EXPECT_EQ(popupOf(40)->popupMode(), QToolButton::MenuButtonPopup) << "two shown members";
    const CommandEntry& editorGroup = list.At(list.FindGroup(40));
    // The first visible editor member that is not a settings one is the next entry, so the current
    // member moves from editor to editor + 1.
    EXPECT_EQ(editorGroup.currentMember, editor + 1) << "a hidden current member is replaced";
    EXPECT_EQ(popupOf(80)->menu(), nullptr) << "one shown member: no arrow";
    // Only the panel's own settings command is still visible in group 80, so it becomes the
    // current member.
    EXPECT_EQ(list.At(list.FindGroup(80)).currentMember,
              list.FindByProgID(u"Internal_PanelSettingCommand", 0));

    // Showing the member again brings the button back, without an arrow.
    shown.SetHidden(quick, false);
    bar.ApplyShownEntries(shown);
    EXPECT_TRUE(buttonOf(bar, list, 20)->isVisible());
    EXPECT_EQ(popupOf(20)->menu(), nullptr);

    // The editor group's menu: its shown members, a separator only before a
    // later member that asks for one, the current one checked.
    shown.SetHidden(editor, false);
    bar.ApplyShownEntries(shown);
    QMenu* menu = popupOf(40)->menu();
    ASSERT_NE(menu, nullptr);
    // Emitting the signal runs the bar's fill handler without opening a popup, and the items can
    // then be read directly.
    emit menu->aboutToShow();
    std::vector<QString> items;
    for (QAction* item : menu->actions())
        items.push_back(item->isSeparator()
                            ? QStringLiteral("--")
                            : item->text() + (item->isChecked() ? QStringLiteral("*") : QString()));
    EXPECT_EQ(items, (std::vector<QString>{QString::fromUtf8(" エディタ"), QStringLiteral("--"),
                                           QString::fromUtf8(" 別のエディタ*"),
                                           QStringLiteral("--"), QString::fromUtf8(" 三つ目")}));
    int chosen = 0;
    bar.onMemberChosen = [&](int id) { chosen = id; };
    // The last item is the third editor member, so the callback should receive the command
    // identifier of editor + 2.
    menu->actions().back()->trigger();
    EXPECT_EQ(chosen, list.At(editor + 2).commandId);
    // Balances the signal emitted above, so the bar no longer regards a drop-down as open.
    emit menu->aboutToHide();
}

// A component with many pictures whose answers a test sets.
struct PickerScript {
    HRESULT state = S_OK;
    LONG offset = 0;
    LONG usable = 1;
    LONG usableDirect = 1;
    int presses = 0;
    QRect pressed;
};
// Shared state is needed because the class factory creates the pickers, and the test never holds
// one to configure.
PickerScript picker;

// Answers from the shared script. The outputs are written even when the scripted result is a
// failure, so a bar that ignored the result would show the wrong picture.
class FakePicker : public ComObject<IComponentButton> {
public:
    HRESULT QueryState(LONG, UINT_PTR, LONG* offset, LONG* usable, LONG* usableDirect) override {
        *offset = picker.offset;
        *usable = picker.usable;
        *usableDirect = picker.usableDirect;
        return picker.state;
    }
    HRESULT Press(LONG, UINT_PTR, LONG, LONG left, LONG top, LONG right, LONG bottom) override {
        ++picker.presses;
        // Undoes the bar's conversion: a QRect made from two points includes both corners, so the
        // edges past the button are reduced by one to recover its true size.
        picker.pressed = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        // The press changes the component's answer, so the test can tell whether the bar asks
        // again afterwards.
        picker.offset = 2;
        picker.usable = 0;
        return S_OK;
    }
};

constexpr CLSID CLSID_FakePicker = MakeGuid("{5E0D7A31-92C4-4B7E-A1F6-3C8D2E9B4A17}");

TEST_F(PanelToolBarTest, AComponentWithManyPicturesSaysWhichToShowAndTakesItsPresses) {
    // The component is reached by the bar's normal route: the registry entry turns the progId into
    // a class identifier, and the registered factory creates the object for it.
    ComPtr<IClassFactory> factory = MakeComObject<ClassFactory<FakePicker>>();
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_FakePicker, factory.get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    ClassesRoot::WriteDefault(u"Test.EnginePicker\\CLSID", GuidToString(CLSID_FakePicker));
    const std::u16string server = u"/opt/suite/libTestPicker.so";
    for (int icon = 0; icon < 3; ++icon) {
        QPixmap picture(16, 16);
        picture.fill(QColor::fromHsv(icon * 100, 200, 200));
        // The icons are stored as 501, 502 and 503, matching the iconNo of 501 and iconCount of 3
        // given to the member below.
        StoreProgramIcon(server, 501 + icon, QIcon(picture));
    }
    // shownExtra counts from the member's firstExtraImage, and othersEnabled is the expected state
    // of group 20, which follows the component's flags.
    struct Case {
        const char* what;
        HRESULT state;
        LONG offset;
        LONG usable;
        LONG usableDirect;
        int shownExtra;
        bool othersEnabled;
    };
    // The first two answers are refused, one for E_FAIL despite a valid offset of 2, the other
    // because 7 is not below 3. Picture 0 stays and no flags are taken, so group 20 remains
    // enabled. The last two are accepted: usable 0 disables group 20, and usable 1 enables it even
    // with usableDirect 0.
    const std::vector<Case> cases{
        {"a failing component shows its first picture", E_FAIL, 2, 0, 0, 0, true},
        {"an offset beyond its pictures is not taken", S_OK, 7, 1, 1, 0, true},
        {"a pair the engine cannot use", S_OK, 1, 0, 0, 1, false},
        {"a usable pair", S_OK, 2, 1, 0, 2, true},
    };
    for (const Case& c : cases) {
        // The script is set before the bar exists because LoadCommands already asks the component
        // and caches its answer. Fields not listed return to their defaults, so no press count
        // carries over.
        picker = {c.state, c.offset, c.usable, c.usableDirect};
        CCommands list;
        AddMember(list, {10, 10, u"翻訳方向の選択", u"", false, false, u"Test.EnginePicker", 501, 3,
                         server});
        AddMember(list, {20, 10, u"クイック翻訳"});
        PanelToolBar bar(list, &owner);
        ASSERT_TRUE(bar.LoadCommands(false));
        IndicationSettings shown(list);
        bar.ApplyShownEntries(shown);
        const CommandEntry& member = list.At(1);
        // Copies of a QIcon share their cache key, so equal keys show that the button has that
        // very picture and not a similar one.
        EXPECT_EQ(buttonOf(bar, list, 10)->icon().cacheKey(),
                  bar.Image(member.firstExtraImage + c.shownExtra).cacheKey())
            << c.what;
        EXPECT_TRUE(bar.IsButtonEnabled(list.At(0).commandId)) << "group 10 is always enabled";
        EXPECT_EQ(bar.IsButtonEnabled(list.At(list.FindGroup(20)).commandId), c.othersEnabled)
            << c.what;
        EXPECT_TRUE(bar.IsWholeDropDown(0)) << "its one shown member has many pictures";
    }

    // A press is the component's, and its new answer shows.
    picker = {};
    CCommands list;
    AddMember(list,
              {10, 10, u"翻訳方向の選択", u"", false, false, u"Test.EnginePicker", 501, 3, server});
    AddMember(list, {20, 10, u"クイック翻訳"});
    PanelToolBar bar(list, &owner);
    ASSERT_TRUE(bar.LoadCommands(false));
    owner.show();
    // Position 0 is group 10, whose current member has several pictures, so DropDown goes to the
    // component and not to a menu. This path works without ApplyShownEntries.
    bar.DropDown(0);
    EXPECT_EQ(picker.presses, 1);
    // The sizes agree only if the bar passes edges one past the last pixel, which the fake takes
    // off again.
    EXPECT_EQ(picker.pressed.size(), bar.widgetForAction(buttonOf(bar, list, 10))->size());
    EXPECT_EQ(buttonOf(bar, list, 10)->icon().cacheKey(),
              bar.Image(list.At(1).firstExtraImage + 2).cacheKey());
    // The answer after the press has usable 0, which now disables group 20.
    EXPECT_FALSE(bar.IsButtonEnabled(list.At(list.FindGroup(20)).commandId));
    owner.hide();
    // The factory and the registry entry outlive the test's own objects, so they are removed here
    // to keep later tests from finding this component.
    CoRevokeClassObject(cookie);
    ClassesRoot::DeleteTree(u"Test.EnginePicker");
}

} // namespace
