// The combo box in a window, driven by real events: current item and
// typed text, the popup list's size and place, choosing, and Tab in the
// popup moving on to the next control.

#include "framework/combobox_led.h"
#include "framework/controlnotification.h"
#include "framework/controls_testing.h"
#include "framework/workarea.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets a fresh window, which records the notifications sent to it. A combo box made here
// with a bare new becomes the window's child in Create, so Qt deletes it along with the window and
// no test does so itself.
class ComboTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture object exists: the window member is a widget, and Qt
    // needs its application before any widget is made.
    static void SetUpTestSuite() { StartControlsTestApplication(); }
    void SetUp() override {
        window.resize(400, 300);
        window.show();
        // Keyboard focus reaches a child only in the active window, and the tests set focus and
        // send keys.
        QApplication::setActiveWindow(&window);
    }
    ComboBox_Led* Make(DWORD style, const std::vector<std::u16string>& items,
                       QRect rect = QRect(10, 10, 150, 24)) {
        auto* combo = new ComboBox_Led;
        // The id 192 comes back in the notifications the tests compare. Style 0 has no combo type
        // and so gives an editable field.
        combo->Create(style, rect, &window, 192);
        for (const auto& item : items) {
            combo->AddString(item);
        }
        QApplication::processEvents();
        return combo;
    }
    NotifiedWindow window;
};

TEST_F(ComboTest, TheCurrentItemAndTheTypedText) {
    ComboBox_Led* combo = Make(0, {u"English", u"日本語", u"中文"});
    combo->SetCurSel(1);
    EXPECT_EQ(combo->GetText(), u"日本語");
    // The text is three UTF-16 units long, so a selection that covers it ends at 3.
    EXPECT_EQ(combo->GetField()->GetSelectionEnd(), 3u); // the whole text selected
    EXPECT_EQ(combo->GetLBText(5), u"");
    EXPECT_EQ(combo->GetLBText(-1), u"");
    combo->SetCurSel(7); // past the end: none
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetText(), u"");
    // Typing an item's text makes it current; other text makes none.
    combo->GetField()->setFocus();
    // The field is empty after SetCurSel(7), so the keys spell exactly "English", which is item 0.
    // The extra "S" below makes it "EnglishS", which matches no item.
    QTest::keyClicks(combo->GetField(), "English");
    EXPECT_EQ(combo->GetCurSel(), 0);
    QTest::keyClicks(combo->GetField(), "S");
    EXPECT_EQ(combo->GetCurSel(), -1);
    // Unlike 7, which emptied the text, -2 only leaves the control without a current item.
    combo->SetCurSel(-2); // keeps the text
    EXPECT_EQ(combo->GetText(), u"EnglishS");
    // Enter always tells the parent, also when nothing was current.
    window.notifications.clear();
    QTest::keyClick(combo->GetField(), Qt::Key_Return);
    EXPECT_EQ(window.notifications, (std::vector<Notification>{{CBN_SELCHANGE, 192}}));
    EXPECT_EQ(combo->GetText(), u"EnglishS");
    // The search does not wrap: "English" is item 0, so a start at 1 misses it.
    EXPECT_EQ(combo->FindStringExact(1, u"English"), -1);
    EXPECT_EQ(combo->FindStringExact(0, u"中文"), 2);
}

TEST_F(ComboTest, TheIdealSizeFitsTheWidestText) {
    ComboBox_Led* empty = Make(CBS_DROPDOWNLIST, {});
    // With no items there is no text to measure, so this is the least width.
    EXPECT_EQ(empty->GetIdealSize(0).width(), 46);
    ComboBox_Led* filled = Make(CBS_DROPDOWNLIST, {u"a", u"a much longer item text"});
    const int ideal = filled->GetIdealSize(0).width();
    EXPECT_GT(ideal, 100);
    // A maximum of 0 sets no limit, as the ideal width above 100 shows, while 80 cuts the same
    // content to 80. SizeToContent also resizes the control and keeps the height of 24 that Make
    // gave it.
    EXPECT_EQ(filled->GetIdealSize(80).width(), 80);
    EXPECT_EQ(filled->SizeToContent(0), QSize(ideal, 24));
    EXPECT_EQ(filled->width(), ideal);
}

TEST_F(ComboTest, ThePopupIsAsHighAsItsItemsUpTo200Pixels) {
    struct Case {
        int items;
        bool scrolls;
    };
    for (const Case& c : std::vector<Case>{{5, false}, {30, true}}) {
        std::vector<std::u16string> items;
        for (int i = 0; i < c.items; ++i) {
            items.push_back(u"Item " + QString::number(i).toStdU16String());
        }
        ComboBox_Led* combo = Make(CBS_DROPDOWNLIST, items);
        combo->GetButton()->ShowPopup();
        PopupListBox* popup = combo->GetButton()->GetPopup();
        ASSERT_TRUE(popup->isVisible());
        // The list needs its rows plus 5 pixels. Five rows stay within 200 up to a row height of
        // 39 (5 * 39 + 5 = 200), and thirty pass it from 7 on (30 * 7 + 5 = 215), so the two cases
        // hold for ordinary fonts.
        const int natural = c.items * popup->GetItemHeight(0) + 5;
        EXPECT_EQ(popup->height(), c.scrolls ? 200 : natural) << c.items;
        EXPECT_EQ(popup->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.scrolls);
        EXPECT_EQ(popup->geometry().top(), combo->mapToGlobal(QPoint(0, combo->height())).y());
        // Both combo boxes live until the window goes, so the first list is put away before the
        // second one drops.
        popup->hide();
    }
}

TEST_F(ComboTest, APopupNearTheBottomOfTheScreenMovesUp) {
    RECT area{0, 0, 10000, 10000};
    FitRectToWorkArea(area);
    // The control ends 34 pixels below the top of the window's contents (10 + 24), which leaves at
    // most 26 pixels under it, too few for ten items. The list has to move up to fit.
    window.move(0, area.bottom - 60);
    QApplication::processEvents();
    std::vector<std::u16string> items(10, u"item");
    ComboBox_Led* combo = Make(CBS_DROPDOWNLIST, items);
    combo->GetButton()->ShowPopup();
    PopupListBox* popup = combo->GetButton()->GetPopup();
    // QRect::bottom() is the last row inside, while a RECT's bottom is the first row outside,
    // hence the 1.
    EXPECT_LE(popup->geometry().bottom(), area.bottom - 1);
    popup->hide();
}

TEST_F(ComboTest, ChoosingInTheListSetsTheItemAndTellsTheParent) {
    ComboBox_Led* combo = Make(CBS_DROPDOWNLIST, {u"one", u"two", u"three"});
    EXPECT_TRUE(combo->GetField()->IsReadOnly());
    // A click on a read-only field drops the list.
    QTest::mouseClick(combo->GetField()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    PopupListBox* popup = combo->GetButton()->GetPopup();
    ASSERT_TRUE(popup->isVisible());
    QApplication::processEvents();
    const QRect second = popup->GetItemRect(1);
    window.notifications.clear();
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), u"two");
    // The new text tells of its change first, then the selection.
    ASSERT_FALSE(window.notifications.empty());
    EXPECT_EQ(window.notifications.back(), (Notification{CBN_SELCHANGE, 192}));
    // The arrow keys drop the list of a control with a combo type.
    combo->setFocus();
    // One key press both drops the list and moves on: item 1 was current, so the list opens with
    // 2.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetCurrent(), 2);
    popup->hide();
}

TEST_F(ComboTest, TabInThePopupMovesToTheNextControl) {
    ComboBox_Led* combo = Make(CBS_DROPDOWNLIST, {u"one", u"two"});
    auto* next = new QLineEdit(&window);
    next->setGeometry(10, 100, 100, 24);
    next->show();
    QWidget::setTabOrder(combo, next);
    combo->GetButton()->ShowPopup();
    PopupListBox* popup = combo->GetButton()->GetPopup();
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    // The window's own focusWidget() is asked because it names the child that holds the focus
    // within it, even if the window is not active.
    EXPECT_EQ(window.focusWidget(), next);
    // And Tab in an editable field too.
    ComboBox_Led* editable = Make(0, {u"x"}, QRect(10, 150, 150, 24));
    // Here the field has the focus, not the combo box around it, so the tab order has to start
    // from the field.
    QWidget::setTabOrder(editable->GetField(), next);
    editable->GetField()->setFocus();
    QTest::keyClick(editable->GetField(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), next);
}

TEST_F(ComboTest, DrawsItsFrameAndTheChosenText) {
    ComboBox_Led* combo = Make(CBS_DROPDOWNLIST, {u"日本語 Japanese"});
    combo->SetCurSel(0);
    QImage image = combo->grab().toImage();
    image.save(QString::fromUtf8(SCREENSHOT_DIR) + "/framework-combobox.png");
    // The frame is two lines deep at this corner: grey outside, black inside.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(132, 130, 132));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
    combo->setEnabled(false);
    EXPECT_FALSE(combo->GetButton()->isEnabled());
}

} // namespace
