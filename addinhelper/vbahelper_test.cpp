// The cancel dialog of macros, on the offscreen platform: shown, cancelled
// by a click that DoEvents delivers, shown again, hidden. Leaves a picture
// of it in the build folder (vbahelper-cancel-dialog.png).

#include "addinhelper/addinhelpertesting.h"
#include "addinhelper/helpercominterfaces.h"
#include "addinhelper/vbahelperinterfaces.h"
#include "platform/com/combstr.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/widgetapplication.h"
#include "platform/ui/dialogcontrols.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace {

// Searches the top-level widgets, hidden ones too, so null means the window has been destroyed and
// not merely hidden.
QDialog* cancelDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->windowTitle() == QStringLiteral("翻訳中..."))
            return dialog;
    return nullptr;
}

QString message(QDialog* dialog) {
    return GetWindowText(GetDlgItem(dialog, 201));
}

QPushButton* cancelButton(QDialog* dialog) {
    return qobject_cast<QPushButton*>(GetDlgItem(dialog, IDCANCEL));
}

class CancelDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() { StartTestWidgetApplication(); }
    void SetUp() override {
        // COM has to be up on this thread before the servers are set up. S_OK rather than S_FALSE
        // also shows that no earlier test left it initialised.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        servers_ = std::make_unique<ScopedAddinServers>();
    }
    void TearDown() override {
        // The reverse of SetUp: the servers go while COM is still up.
        servers_.reset();
        CoUninitialize();
    }
    std::unique_ptr<ScopedAddinServers> servers_;
};

TEST_F(CancelDialogTest, IsShownCancelledShownAgainAndHidden) {
    auto helper = CreateByProgId<IVBAHelper2>(kVBAHelperProgId);
    ASSERT_TRUE(helper);
    // Starts at neither expected answer, so the zero below must have been written by the call.
    LONG shown = -1;
    ASSERT_EQ(helper->get_bCancel(&shown), S_OK);
    EXPECT_EQ(shown, 0);
    // With no dialog there is nothing to pump, yet the call succeeds.
    EXPECT_EQ(helper->DoEvents(), S_OK);

    ASSERT_EQ(helper->ShowCancelDialog(ComBstr(u"第1章を翻訳しています").get()), S_OK);
    QDialog* dialog = cancelDialog();
    // Stops the test on null, since the lines below use the pointer.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(message(dialog), QStringLiteral("第1章を翻訳しています"));
    helper->get_bCancel(&shown);
    EXPECT_NE(shown, 0);
    dialog->grab().save(QStringLiteral(SCREENSHOT_DIR "/vbahelper-cancel-dialog.png"));

    // The user presses Cancel; the macro's DoEvents delivers the click.
    QMetaObject::invokeMethod(cancelButton(dialog), &QPushButton::click, Qt::QueuedConnection);
    // The click was only queued, so the dialog stays up until this call processes events.
    EXPECT_EQ(helper->DoEvents(), S_OK);
    helper->get_bCancel(&shown);
    // Cancel takes the window down without destroying it, which the pointer comparison below
    // relies on.
    EXPECT_EQ(shown, 0);

    // An empty title keeps the text; the same window comes back.
    ASSERT_EQ(helper->ShowCancelDialog(ComBstr(u"").get()), S_OK);
    EXPECT_EQ(cancelDialog(), dialog);
    EXPECT_EQ(message(dialog), QStringLiteral("第1章を翻訳しています"));
    // A new text shows at once.
    ASSERT_EQ(helper->ShowCancelDialog(ComBstr(u"第2章").get()), S_OK);
    EXPECT_EQ(message(dialog), QStringLiteral("第2章"));

    // Without Cancel, then with it again.
    ASSERT_EQ(helper->ShowCancelDialogNoCancel(nullptr), S_OK);
    // isHidden() tells the button's own state, whereas isVisible() would also depend on the
    // window.
    EXPECT_TRUE(cancelButton(dialog)->isHidden());
    ASSERT_EQ(helper->ShowCancelDialog(nullptr), S_OK);
    // The button hidden on this same window has to be shown again explicitly; reusing the window
    // alone would leave it hidden.
    EXPECT_FALSE(cancelButton(dialog)->isHidden());

    ASSERT_EQ(helper->HideCancelDialog(), S_OK);
    // Hiding through the helper deletes the window, where Cancel only hid it.
    EXPECT_FALSE(cancelDialog());
    helper->get_bCancel(&shown);
    EXPECT_EQ(shown, 0);
    // A second hide finds no window and still answers S_OK.
    EXPECT_EQ(helper->HideCancelDialog(), S_OK);
}

// Makes the calls through IHelperCom3 instead of IVBAHelper2 and looks for the window itself, so
// the calls must have reached a real dialog.
TEST_F(CancelDialogTest, TheAddinAuxiliaryPassesTheDialogOn) {
    auto aid = CreateByProgId<IHelperCom3>(kHelperComProgId);
    ASSERT_TRUE(aid);
    ASSERT_EQ(aid->ShowCancelDialogNoCancel(ComBstr(u"保存しています").get()), S_OK);
    QDialog* dialog = cancelDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(cancelButton(dialog)->isHidden());
    // Starts at zero, so the non-zero answer must come from the call.
    LONG shown = 0;
    ASSERT_EQ(aid->get_bCancel(&shown), S_OK);
    EXPECT_NE(shown, 0);
    ASSERT_EQ(aid->HideCancelDialog(), S_OK);
    EXPECT_FALSE(cancelDialog());
}

} // namespace
