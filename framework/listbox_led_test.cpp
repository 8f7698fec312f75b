// List boxes: items held and drawn by the control, the keyboard highlight,
// and the big list that asks for texts only as it shows them.

#include "framework/biglistbox_led.h"
#include "framework/controlnotification.h"
#include "framework/controls_testing.h"
#include "framework/listbox_led.h"
#include "platform/ui/dialogcontrols.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Each list is a local with this window as its parent. It is destroyed before the window and
// detaches itself, so the window does not delete it again.
class ListTest : public ::testing::Test {
protected:
    // Runs before any fixture object is made, which matters because the window member is a widget
    // and needs the application to exist.
    static void SetUpTestSuite() { StartControlsTestApplication(); }
    void SetUp() override { window.show(); }
    NotifiedWindow window;
};

TEST_F(ListTest, ListBoxItemsAreTheControlsOwn) {
    ListBox_Led list(false, &window);
    list.setGeometry(10, 10, 200, 150);
    list.show();
    list.InsertString(-1, u"second");
    list.InsertString(-1, u"third");
    EXPECT_EQ(list.InsertString(0, u"最初 first"), 0);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItemText(0), u"最初 first"); // drawn first though appended last
    // The Qt item is blank because the control holds the text.
    EXPECT_EQ(list.item(0)->text(), QString());
    list.DeleteString(2);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItemText(1), u"second"); // the last text went with the last item
    // Wrapped items are as high as their text plus eight pixels.
    list.InsertString(-1, u"a text long enough to take more than one row of this narrow list");
    EXPECT_GT(list.MeasureItem(2).height(), list.MeasureItem(1).height());
    // Without the eight pixels of padding, the long text must be at least two rows high: if one
    // row is 16, the items are 24 and at least 40 high.
    EXPECT_EQ((list.MeasureItem(1).height() - 8) * 2 <= list.MeasureItem(2).height() - 8, true);
    // The picture is saved for viewing and is not compared with anything.
    QImage image = list.grab().toImage();
    image.save(QString::fromUtf8(SCREENSHOT_DIR) + "/framework-listbox.png");
}

TEST_F(ListTest, TheHighlightMovesWithoutSelectingUntilEnter) {
    ListBox_Led list(true, &window);
    SetDlgCtrlID(&list, 300);
    list.setGeometry(10, 10, 200, 150);
    list.show();
    list.InsertStrings(-1, {u"one", u"two", u"three"});
    list.SetCurSel(0);
    list.SetHighlightMode(true);
    list.setFocus();
    // The first Down starts from the selected row 0, so the highlight goes to 1, then 2, and stays
    // there.
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down); // not past the last item
    EXPECT_EQ(list.GetHighlight(), 2);
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(list.GetSelectionOrHighlight(), 2);
    // Moving the highlight sends nothing; the one notification comes from Enter and carries the
    // control's ID 300.
    EXPECT_TRUE(window.notifications.empty());
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.GetHighlight(), -1);
    EXPECT_EQ(window.notifications, (std::vector<Notification>{{LBN_SELCHANGE, 300}}));
}

// A big list over many numbered items that counts what it was asked.
class NumberList : public BigListBox_Led, public MFCBigListBoxOwner {
public:
    // The object passes itself in before its second base is constructed, so the list's constructor
    // may keep the pointer but not call through it.
    explicit NumberList(QWidget* parent) : BigListBox_Led(this, parent) {}
    std::u16string GetItemText(int index) override {
        asked.insert(index);
        return u"Item " + QString::number(index).toStdU16String() + u" 項目";
    }
    void OnItemChosen(MFCBigListBox* list, int index) override {
        chosen.push_back(index);
        MFCBigListBoxOwner::OnItemChosen(list, index);
    }
    // A set, so a row asked for several times counts once and the size is the number of different
    // rows.
    std::set<int> asked;
    std::vector<int> chosen;
};

TEST_F(ListTest, ABigListAsksForTheTextsItShowsOnly) {
    NumberList list(&window);
    list.setGeometry(10, 10, 200, 120);
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.GetCurrent(), -1);
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 0);
    list.SetItemCount(1'000'000);
    // Paints at once instead of waiting for the event loop, so the requests are recorded before
    // they are counted.
    list.repaint();
    EXPECT_LT(list.asked.size(), 20u);
    const int rowHeight = list.GetItemHeight(0);
    EXPECT_EQ(list.GetItemHeight(999'999), rowHeight); // one line of "W" and four pixels
    const int visible = list.GetVisibleCount();
    // Only whole rows count: a viewport 118 high with rows of 20 shows 5.
    EXPECT_EQ(visible, list.viewport()->height() / rowHeight);
    list.OnVScroll(SB_BOTTOM, 0);
    // The last page is full: with 5 rows visible, the top is 999,995.
    EXPECT_EQ(list.GetTop(), 1'000'000 - visible);
    // Forgets the rows painted at the top, so only those at the bottom are counted next.
    list.asked.clear();
    list.repaint();
    // One more than the whole rows allows for a row that is partly visible.
    EXPECT_LE(list.asked.size(), size_t(visible) + 1);
    // The set is ordered, so its last element is the highest row asked for.
    EXPECT_EQ(*list.asked.rbegin(), 999'999);

    // Keys move the current item; at the last one Down only shows it.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(5, rowHeight * (visible - 1) + 2));
    // The click lands two pixels into the last whole row, which is top + visible - 1, or 999,999.
    EXPECT_EQ(list.chosen, (std::vector<int>{999'999}));
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.GetCurrent(), 999'999);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.GetCurrent(), 999'998);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.chosen.back(), 999'998);
}

TEST_F(ListTest, AClickBelowTheLastRowChoosesNothing) {
    NumberList list(&window);
    list.setGeometry(10, 10, 200, 200);
    list.show();
    list.SetItemCount(2);
    QApplication::processEvents();
    // Two single-line rows end well above 150, so this point is inside the list but on no row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, 150));
    EXPECT_TRUE(list.chosen.empty());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, 2));
    EXPECT_EQ(list.chosen, (std::vector<int>{0}));
    EXPECT_EQ(list.GetAnchor(), 0);
}

TEST_F(ListTest, WrappedRowsTallerThanTheWindowScrollInside) {
    class Tall : public NumberList {
    public:
        using NumberList::NumberList;
        std::u16string GetItemText(int index) override {
            // At 120 pixels wide, 400 characters wrap into far more rows than a height of 80 can
            // show.
            return index == 0 ? std::u16string(400, u'字') : u"short";
        }
    } list(&window);
    list.SetSingleLine(false);
    list.setGeometry(10, 10, 120, 80);
    list.show();
    list.SetItemCount(3);
    QApplication::processEvents();
    list.SetCurrent(0, false, true);
    const int top = list.GetTop();
    list.OnVScroll(SB_LINEDOWN, 0); // inside the tall row first
    // The top index stays the same while the view moves within the tall row.
    EXPECT_EQ(list.GetTop(), top);
    // The limit of 200 steps makes a list that never moves on fail the check below instead of
    // looping for ever.
    for (int i = 0; i < 200 && list.GetTop() == top; ++i) {
        list.OnVScroll(SB_LINEDOWN, 0);
    }
    // Leaving the tall row must lead to the very next one, with none skipped.
    EXPECT_EQ(list.GetTop(), top + 1);
}

} // namespace
