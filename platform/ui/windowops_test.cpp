/*
 * Tests window operations by handle on real widgets: first visibility, state and user data of
 * windows in this process, then the same calls on a window that a helper process shows and
 * publishes under a tag. The last test needs a D-Bus session bus and is skipped without one.
 */
#include "platform/ui/windowops.h"

#include "platform/testing/dialogdriver.h"
#include "platform/ui/uitestapp.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QLabel>
#include <QProcess>

namespace {

TEST(WindowOps, ShowAndRestoreOurOwnWindow) {
    QLabel window("ours");
    HWND handle = HwndOf(&window);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(WidgetOf(handle), &window);
    EXPECT_TRUE(IsWindow(handle));
    // The result is the visibility before the call, so the first show gives FALSE and the minimize
    // after it TRUE.
    EXPECT_FALSE(ShowWindow(handle, SW_SHOW)) << "was hidden";
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ShowWindow(handle, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(handle));
    ShowWindow(handle, SW_RESTORE);
    EXPECT_FALSE(IsIconic(handle));
    EXPECT_TRUE(SetForegroundWindow(handle));
    ShowWindow(handle, SW_HIDE);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
}

TEST(WindowOps, UserDataFindsTheWindow) {
    QLabel window("tagged");
    HWND handle = HwndOf(&window);
    EXPECT_EQ(GetWindowLongPtrA(handle, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtrA(handle, GWLP_USERDATA, 4711), 0);
    // Each call returns the value it replaces, here 0 and then 4711; the negative value checks
    // that the sign survives storing.
    EXPECT_EQ(SetWindowLongPtrA(handle, GWLP_USERDATA, -4712), 4711);
    EXPECT_EQ(GetWindowLongPtrA(handle, GWLP_USERDATA), -4712);
    EXPECT_EQ(GetWindowLongPtrA(handle, -16), 0) << "only the user data is kept";
    EXPECT_EQ(FindWindowWithUserData(-4712), handle);
    // The window had this value until it was replaced, so a search must go by the current value
    // alone.
    EXPECT_EQ(FindWindowWithUserData(4711), nullptr);
}

TEST(WindowOps, WindowOfAnotherProcessFoundAndShownThere) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    constexpr LONG_PTR kTag = 7350001;
    EXPECT_EQ(FindWindowWithUserData(kTag), nullptr);
    QProcess helper;
    helper.start(WINDOW_HELPER_PATH, {QString::number(kTag)});
    ASSERT_TRUE(helper.waitForStarted());
    // The helper prints this only after it has set its window's user data, so the search below
    // cannot come too early.
    ASSERT_TRUE(RunEventsUntil([&] { return helper.readAllStandardOutput().contains("ready"); }));

    HWND found = FindWindowWithUserData(kTag);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(IsWindow(found));
    EXPECT_FALSE(IsIconic(found));
    EXPECT_TRUE(ShowWindow(found, SW_MINIMIZE)) << "was visible";
    EXPECT_TRUE(IsIconic(found));
    ShowWindow(found, SW_RESTORE);
    EXPECT_FALSE(IsIconic(found));
    EXPECT_TRUE(SetForegroundWindow(found));

    helper.terminate();
    ASSERT_TRUE(helper.waitForFinished());
    // Once the helper has ended, neither the handle found earlier nor the tag may still lead to a
    // window.
    EXPECT_FALSE(IsWindow(found)) << "its process is gone";
    EXPECT_EQ(FindWindowWithUserData(kTag), nullptr);
}

} // namespace
