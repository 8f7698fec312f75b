/*
 * Tests procedure windows through a tree of parents and children, a chain of two subclasses, and a
 * posted message. The procedures write what reaches them into heard, and the tests compare that
 * list to see order as well as delivery. The window and class tables last as long as the program,
 * so each test destroys the windows it made.
 */
#include "platform/ui/procedurewindows.h"

#include "platform/testing/dialogdriver.h"
#include "platform/ui/uitestapp.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/windowops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kPing = WM_USER + 7;

// What the windows of the tests were told, in order.
std::vector<std::string> heard;

// The low 16 bits of the handle tell windows of one class apart.
std::string nameOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name + std::string("#") + std::to_string(reinterpret_cast<uintptr_t>(window) & 0xFFFF);
}

LRESULT recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // A create parameter of -1 asks for the refusal, so a test can have the creation fail from
        // inside WM_CREATE.
        if (create->lpCreateParams == reinterpret_cast<void*>(-1))
            return -1;
        SetWindowLongPtrA(window, GWLP_USERDATA, 5);
    }
    // Goes by the WS_CHILD style and not by the parent, so a window made with style 0 counts as
    // top even inside another.
    if (message == WM_DESTROY)
        heard.push_back("destroy " + std::string(GetWindowLongA(window, GWL_STYLE) & WS_CHILD
                                                     ? "child"
                                                     : "top"));
    if (message == kPing) {
        heard.push_back("window " + std::to_string(wParam));
        // The factor shows that the procedure's own answer comes back through the subclasses.
        return LRESULT(wParam) * 10;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT subclassA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, UINT_PTR) {
    if (message == kPing)
        heard.push_back("A");
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT subclassB(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                  UINT_PTR data) {
    if (message == kPing) {
        heard.push_back("B" + std::to_string(id) + "/" + std::to_string(data));
        if (wParam == 0)
            return 99; // keeps the message from the rest
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

class ProcedureWindows : public testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        // Runs before every test; registering the same names again is allowed and gives a nonzero
        // atom.
        for (const char* name : {"TestFrame", "TestChild"}) {
            WNDCLASSA windowClass{0, recording, name};
            ASSERT_NE(RegisterClassA(&windowClass), 0);
        }
    }
};

TEST_F(ProcedureWindows, ATreeOfWindowsIsWalkedAsItWasMade) {
    // Far above the counter that CreateWindowExA starts at 0x20000000, so the two kinds of handle
    // do not meet here.
    HWND top =
        CreateWindowAt(reinterpret_cast<HWND>(0x41000010), 0, "TestFrame", WS_VISIBLE, nullptr);
    ASSERT_EQ(top, reinterpret_cast<HWND>(0x41000010));
    EXPECT_EQ(CreateWindowAt(top, 0, "TestFrame", 0, nullptr), nullptr) << "the handle is taken";
    HWND first =
        CreateWindowExA(0, "TestChild", "", WS_CHILD | WS_VISIBLE, 2, 3, 10, 20, top, 0, nullptr);
    HWND second = CreateWindowExA(0, "TestChild", "", WS_CHILD, 0, 0, 0, 0, top, 0, nullptr);
    HWND grandchild =
        CreateWindowExA(0, "TestChild", "", WS_CHILD | WS_VISIBLE, 4, 5, 1, 1, first, 0, nullptr);
    ASSERT_TRUE(first && second && grandchild);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 0, 0, top, 0, nullptr), nullptr);
    // WM_CREATE is refused after the window was put under top, so this also checks that it is
    // taken out again: second must still be the last child below.
    EXPECT_EQ(
        CreateWindowExA(0, "TestChild", "", 0, 0, 0, 0, 0, top, 0, reinterpret_cast<void*>(-1)),
        nullptr)
        << "WM_CREATE answered -1";
    EXPECT_EQ(heard, std::vector<std::string>{"destroy top"}) << "the failed window ends";

    EXPECT_EQ(GetParent(grandchild), first);
    EXPECT_EQ(GetParent(first), top);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(nameOf(top).substr(0, 9), "TestFrame");
    // Five bytes hold four letters and the NUL.
    char cut[5] = {};
    EXPECT_EQ(GetClassNameA(top, cut, sizeof cut), 4);
    EXPECT_STREQ(cut, "Test");
    EXPECT_TRUE(IsWindowVisible(grandchild));
    EXPECT_FALSE(IsWindowVisible(second));
    EXPECT_TRUE(ShowWindow(first, SW_HIDE)) << "was visible";
    EXPECT_FALSE(IsWindowVisible(grandchild)) << "its parent is hidden";
    EXPECT_EQ(GetWindowLongPtrA(grandchild, GWLP_USERDATA), 5) << "set in WM_CREATE";

    POINT point{1, 1};
    EXPECT_TRUE(ClientToScreen(grandchild, &point));
    EXPECT_EQ(point.x, 1 + 4 + 2);
    EXPECT_EQ(point.y, 1 + 5 + 3);
    RECT client{};
    EXPECT_TRUE(GetClientRect(first, &client));
    EXPECT_EQ(client.right, 10);
    EXPECT_EQ(client.bottom, 20);

    heard.clear();
    // The windows end in the order grandchild, first, second, top; the list tells only children
    // from the top window.
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_EQ(heard, (std::vector<std::string>{"destroy child", "destroy child", "destroy child",
                                               "destroy top"}));
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_FALSE(IsProcedureWindow(top));
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(ProcedureWindows, SubclassesSeeMessagesFirstLatestFirst) {
    HWND window = CreateWindowExA(0, "TestFrame", "", 0, 0, 0, 0, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(SetWindowSubclass(window, subclassA, 1, 0));
    // Id 2 and data 3 show up as B2/3. B was added last and so runs first, then A, then the
    // window, whose 4 * 10 comes back.
    EXPECT_TRUE(SetWindowSubclass(window, subclassB, 2, 3));
    EXPECT_EQ(SendMessage(window, kPing, 4, 0), 40);
    EXPECT_EQ(heard, (std::vector<std::string>{"B2/3", "A", "window 4"}));

    heard.clear();
    // With 0, subclassB answers 99 itself and does not call DefSubclassProc, so neither A nor the
    // window hears of it.
    EXPECT_EQ(SendMessage(window, kPing, 0, 0), 99);
    EXPECT_EQ(heard, (std::vector<std::string>{"B2/3"}));

    heard.clear();
    EXPECT_TRUE(RemoveWindowSubclass(window, subclassB, 2));
    EXPECT_FALSE(RemoveWindowSubclass(window, subclassB, 2));
    EXPECT_EQ(SendMessage(window, kPing, 1, 0), 10);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "window 1"}));
    DestroyWindow(window);
}

TEST_F(ProcedureWindows, PostedMessagesArriveFromTheLoop) {
    HWND window = CreateWindowExA(0, "TestFrame", "", 0, 0, 0, 0, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(PostMessage(window, kPing, 6, 0));
    // PostMessage returns before the procedure runs; the window has to live until the loop has
    // delivered the message.
    EXPECT_TRUE(heard.empty()) << "not before the loop runs";
    EXPECT_TRUE(RunEventsUntil([] { return !heard.empty(); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"window 6"}));
    DestroyWindow(window);
}

} // namespace
