/*
 * Tests popup menus with a presenter in place of a real menu on screen, so nothing waits for a
 * user. The fixture makes a frame window and a child that share one window procedure, which
 * records the last WM_COMMAND. Each test sets a presenter on the frame, tracks a menu, and checks
 * what the presenter saw and how its answer came back.
 */
#include "platform/ui/popupmenus.h"

#include "platform/ui/uitestapp.h"
#include "platform/ui/windowmessage.h"

#include <gtest/gtest.h>

namespace {

// Global because the window procedure is a plain function and cannot reach the fixture; SetUp
// clears it so that no test sees an earlier choice.
UINT commandHeard = 0;

LRESULT owner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        commandHeard = UINT(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

class PopupMenus : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{0, owner, "MenuOwner"};
        RegisterClassA(&windowClass);
        frame_ = CreateWindowExA(0, "MenuOwner", "", 0, 0, 0, 0, 0, nullptr, 0, nullptr);
        child_ = CreateWindowExA(0, "MenuOwner", "", WS_CHILD, 0, 0, 0, 0, frame_, 0, nullptr);
        commandHeard = 0;
    }
    void TearDown() override {
        // Takes the presenter out while the frame's handle is still valid. It may refer to locals
        // of a finished test, so it must not stay in the table.
        RemoveMenuPresenter(frame_);
        DestroyWindow(frame_);
    }

    HWND frame_ = nullptr;
    HWND child_ = nullptr;
};

TEST_F(PopupMenus, APresenterOfTheOwnersFrameShowsTheMenuAndTellsTheChoice) {
    HMENU menu = CreatePopupMenu();
    HMENU submenu = CreatePopupMenu();
    AppendMenuW(submenu, MF_STRING | MF_CHECKED, 12, u"inner");
    AppendMenuW(menu, MF_STRING, 1, u"first");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // From here the submenu belongs to `menu`, and the single DestroyMenu below frees both.
    AppendMenuW(menu, MF_POPUP | MF_CHECKED, reinterpret_cast<UINT_PTR>(submenu), u"more");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 3, u"off");
    HICON icon = CreateIconFromImage(QImage(16, 16, QImage::Format_ARGB32));
    HBITMAP bitmap = CreateIconBitmap(icon, 16, 16, GetSysColor(COLOR_MENU));
    // Position 0 is the item "first".
    EXPECT_TRUE(SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, bitmap, bitmap));
    EXPECT_EQ(GetMenuItemCount(menu), 4);

    std::vector<MenuItemView> shown;
    POINT shownAt{};
    RECT excluded{};
    // Set on the frame, while the menu is tracked with the child as owner, so it is found only by
    // walking up the parents. The views are copied out to be checked after the call.
    SetMenuPresenter(frame_, [&](HMENU presented, POINT at, HWND, const RECT* exclude) -> UINT {
        shown = MenuItems(presented);
        shownAt = at;
        excluded = exclude ? *exclude : RECT{};
        return 12;
    });
    TPMPARAMS params{sizeof(TPMPARAMS), RECT{1, 2, 3, 4}};
    // The answer 12 is the id of the item inside the submenu, and it comes back unchanged as the
    // return value.
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 5, 6, child_, &params), 12);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, u"first");
    EXPECT_EQ(ImageOfBitmap(shown[0].bitmap).size(), QSize(16, 16));
    EXPECT_TRUE(shown[1].separator);
    EXPECT_TRUE(shown[2].checked);
    ASSERT_EQ(shown[2].items.size(), 1u);
    EXPECT_EQ(shown[2].items[0].id, 12u);
    EXPECT_TRUE(shown[2].items[0].checked);
    EXPECT_TRUE(shown[3].grayed);
    EXPECT_EQ(shownAt.x, 5);
    EXPECT_EQ(shownAt.y, 6);
    EXPECT_EQ(excluded.right, 3);

    // Without TPM_RETURNCMD the owner hears the choice.
    EXPECT_TRUE(TrackPopupMenuEx(menu, 0, 0, 0, child_, nullptr));
    EXPECT_EQ(commandHeard, 12u);

    EXPECT_TRUE(DestroyMenu(menu));
    // The menu does not own its bitmaps, so the test deletes this one itself.
    DeleteBitmap(bitmap);
    DestroyIcon(icon);
}

TEST_F(PopupMenus, NothingChosenIsZero) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, u"only");
    SetMenuPresenter(frame_, [](HMENU, POINT, HWND, const RECT*) -> UINT { return 0; });
    // Zero has to come back in both modes, and without TPM_RETURNCMD no WM_COMMAND may be sent
    // either.
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, frame_, nullptr), 0);
    EXPECT_FALSE(TrackPopupMenuEx(menu, 0, 0, 0, frame_, nullptr));
    EXPECT_EQ(commandHeard, 0u);
    DestroyMenu(menu);
}

} // namespace
