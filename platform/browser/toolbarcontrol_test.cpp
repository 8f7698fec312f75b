/*
 * Drives one toolbar through its whole life with the messages a band would send, then presses its
 * buttons as the host does. A parent window records the WM_COMMAND and TBN_DROPDOWN messages it
 * receives in a global list, which the test compares with the presses that should have got
 * through. Solid-coloured images show which list and image a button resolved to.
 */
#include "platform/browser/toolbarcontrol.h"

#include "platform/testing/guiapplication.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// For WM_COMMAND item and rect stay zero, and the button's id is in wParam; for a drop-down the id
// is in item.
struct Heard {
    UINT message;
    WPARAM wParam;
    int item;
    RECT rect;
};
std::vector<Heard> heard;

LRESULT parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        heard.push_back({message, wParam, 0, {}});
    if (message == WM_NOTIFY) {
        // The code in the header is checked before the toolbar's own fields are read, because
        // other notices may carry a different structure. The values are copied since the notice
        // lives only during the send.
        const auto* notice = reinterpret_cast<const NMTOOLBARW*>(lParam);
        if (notice->hdr.code == TBN_DROPDOWN)
            heard.push_back({message, wParam, notice->iItem, notice->rcButton});
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

QImage filled(Qt::GlobalColor color) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(ToolbarControl, ButtonsAreBuiltByMessagesAndPressedAsTheUserWould) {
    // Laying out buttons measures text with QFontMetrics, which needs a running GUI application.
    StartTestGuiApplication();
    heard.clear();
    WNDCLASSA parentClass{0, parentProcedure, "ToolbarParent"};
    RegisterClassA(&parentClass);
    HWND parent = CreateWindowExA(0, "ToolbarParent", "", 0, 0, 0, 0, 0, nullptr, 0, nullptr);
    HWND toolbar = CreateToolbarEx(parent, WS_CHILD | WS_VISIBLE, 0, 0, nullptr, 0, nullptr, 0, 0,
                                   0, 0, 0, sizeof(TBBUTTON));
    ASSERT_TRUE(IsToolbarWindow(toolbar));
    EXPECT_EQ(GetParent(toolbar), parent);

    HIMAGELIST first = ImageList_Create(16, 16, ILC_MASK, 0, 1);
    HIMAGELIST second = ImageList_Create(16, 16, ILC_MASK, 0, 1);
    // List 1 ends up with green as image 0 and blue as image 1. Each icon is destroyed right after
    // it is added, so the later colour checks rely on the list keeping its own copy.
    for (auto [list, color] :
         {std::pair{first, Qt::red}, {second, Qt::green}, {second, Qt::blue}}) {
        HICON icon = CreateIconFromImage(filled(color));
        ImageList_AddIcon(list, icon);
        DestroyIcon(icon);
    }
    SendMessage(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(first));
    SendMessage(toolbar, TB_SETIMAGELIST, 1, reinterpret_cast<LPARAM>(second));
    // The literal's own terminator follows the written NUL and ends the list, so exactly one text
    // is added, at index 0.
    EXPECT_EQ(SendMessage(toolbar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"ページ翻訳\0")), 0);
    // Two texts go in at indexes 1 and 2; the result is the first of them.
    EXPECT_EQ(SendMessage(toolbar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"a\0b\0")), 1);
    TBBUTTON buttons[3] = {};
    buttons[0] = {
        int(MAKELONG(0, 0)), 2000, TBSTATE_ENABLED, BYTE(BTNS_SHOWTEXT | BTNS_DROPDOWN), {}, 0, 0};
    // MAKELONG(1, 1) is image 1 of list 1, the blue one.
    buttons[1] = {int(MAKELONG(1, 1)), 2003, TBSTATE_ENABLED, BTNS_WHOLEDROPDOWN, {}, 0, 1};
    // State 0 lacks TBSTATE_ENABLED, so this button starts disabled.
    buttons[2] = {int(MAKELONG(0, 1)), 2004, 0, BTNS_BUTTON, {}, 0, 2};
    EXPECT_TRUE(SendMessage(toolbar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons)));
    EXPECT_EQ(SendMessage(toolbar, TB_BUTTONCOUNT, 0, 0), 3);

    std::vector<ToolbarButtonView> shown = ToolbarButtons(toolbar);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, u"ページ翻訳");
    EXPECT_TRUE(shown[0].showText && shown[0].dropDown && shown[0].enabled);
    EXPECT_EQ(shown[0].image.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(shown[1].text, u"a");
    EXPECT_TRUE(shown[1].wholeDropDown);
    EXPECT_EQ(shown[1].image.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(shown[2].text, u"b");
    EXPECT_FALSE(shown[2].enabled);
    // The first button is 24 + text + 4 + 12 wide, the third just 24.
    EXPECT_GT(shown[0].rect.right - shown[0].rect.left, shown[2].rect.right - shown[2].rect.left)
        << "text and arrow widen a button";
    EXPECT_EQ(shown[1].rect.left, shown[0].rect.right);

    // The user presses each part of each button.
    EXPECT_TRUE(ClickToolbarButton(toolbar, 2000));
    EXPECT_TRUE(DropDownToolbarButton(toolbar, 2000));
    EXPECT_FALSE(ClickToolbarButton(toolbar, 2003)) << "the whole button is an arrow";
    EXPECT_TRUE(DropDownToolbarButton(toolbar, 2003));
    EXPECT_FALSE(ClickToolbarButton(toolbar, 2004)) << "disabled";
    EXPECT_FALSE(DropDownToolbarButton(toolbar, 2004));
    EXPECT_FALSE(ClickToolbarButton(toolbar, 1999));
    // Of the seven presses only the click and the arrow of 2000 and the arrow of 2003 reach the
    // parent.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].message, WM_COMMAND);
    EXPECT_EQ(heard[0].wParam, 2000u);
    EXPECT_EQ(heard[1].item, 2000);
    EXPECT_EQ(heard[2].item, 2003);
    EXPECT_EQ(heard[2].rect.left, shown[1].rect.left);

    EXPECT_TRUE(SendMessage(toolbar, TB_ENABLEBUTTON, 2004, TRUE));
    EXPECT_TRUE(SendMessage(toolbar, TB_ISBUTTONENABLED, 2004, 0));
    EXPECT_TRUE(ClickToolbarButton(toolbar, 2004));
    EXPECT_FALSE(SendMessage(toolbar, TB_ENABLEBUTTON, 1234, TRUE)) << "no such button";

    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_IMAGE;
    // Reading returns the index, and 2003 is the second button.
    EXPECT_EQ(SendMessage(toolbar, TB_GETBUTTONINFOW, 2003, reinterpret_cast<LPARAM>(&info)), 1);
    EXPECT_EQ(info.iImage, int(MAKELONG(1, 1)));
    // Same list, image 0: the picture turns from blue to green.
    info.iImage = int(MAKELONG(0, 1));
    EXPECT_TRUE(SendMessage(toolbar, TB_SETBUTTONINFOW, 2003, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(ToolbarButtons(toolbar)[1].image.pixelColor(2, 2), QColor(Qt::green));
    TBBUTTON read{};
    EXPECT_TRUE(SendMessage(toolbar, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&read)));
    EXPECT_EQ(read.idCommand, 2003);
    // Three buttons have indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(SendMessage(toolbar, TB_GETBUTTON, 3, reinterpret_cast<LPARAM>(&read)));

    // Destroying the parent destroys the child as well, and its WM_DESTROY drops the record.
    DestroyWindow(parent);
    EXPECT_FALSE(IsToolbarWindow(toolbar)) << "ended with its parent";
    // The toolbar never frees its lists, so the test does, once nothing can draw from them.
    ImageList_Destroy(first);
    ImageList_Destroy(second);
}

} // namespace
