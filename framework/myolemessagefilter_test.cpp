/*
 * Drives the message filter the way COM would while an outgoing call waits. One test checks that a
 * widget is painted from inside MessagePending, one that the not-responding dialog keeps to its
 * interval, and one that installing again puts a different filter in place. Time comes from a tick
 * source that the dialog test moves by hand, and the driver supplies the dialog's answers.
 */
#include "framework/myolemessagefilter.h"

#include "framework/apptesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/win/tickcount.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

class PaintCountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A clock the test moves.
class TestClock {
public:
    TestClock() {
        // The source captures `this`, so the destructor has to put an empty one in its place
        // before the clock goes.
        SetTickCountSource([this] { return now; });
    }
    ~TestClock() { SetTickCountSource({}); }
    DWORD now = 5000;
};

} // namespace

TEST(MyOleMessageFilter, WindowsKeepPaintingWhileACallWaits) {
    App();
    PaintCountingWidget widget;
    widget.resize(100, 60);
    widget.show();
    // The widget's first paint must be over before the count is taken, or it could pass for the
    // one MessagePending causes.
    RunEventsUntil([&] { return widget.paints > 0; });
    int before = widget.paints;

    ComPtr<AppBase::MyOleMessageFilter> filter = MakeComObject<AppBase::MyOleMessageFilter>();
    EXPECT_FALSE(filter->OnMessagePending()); // nothing waits to be painted
    widget.update();
    EXPECT_EQ(filter->MessagePending(nullptr, 50, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITDEFPROCESS);
    EXPECT_GT(widget.paints, before);
}

TEST(MyOleMessageFilter, NotRespondingDialogAtMostOnceAMinute) {
    App();
    TestClock clock;
    DialogDriver driver;
    ComPtr<AppBase::MyOleMessageFilter> filter = MakeComObject<AppBase::MyOleMessageFilter>();

    // One millisecond short of kPatienceMs shows nothing; the same call with exactly kPatienceMs
    // brings up the dialog.
    filter->MessagePending(nullptr, AppBase::MyOleMessageFilter::kPatienceMs - 1, 0);
    EXPECT_TRUE(driver.Seen().empty());

    driver.Answer({IDOK});
    filter->MessagePending(nullptr, AppBase::MyOleMessageFilter::kPatienceMs, 0);
    ASSERT_EQ(driver.Seen().size(), 1u);

    // The interval counts from the first dialog: kPatienceMs - 1 after it the result is 0 and no
    // dialog is seen, and one tick more lets the second through.
    clock.now += AppBase::MyOleMessageFilter::kPatienceMs - 1;
    EXPECT_EQ(filter->OnNotRespondingDialog(), 0);
    EXPECT_EQ(driver.Seen().size(), 1u);

    clock.now += 1;
    driver.Answer({IDOK});
    EXPECT_EQ(filter->OnNotRespondingDialog(), IDOK);
    EXPECT_EQ(driver.Seen().size(), 2u);
}

TEST(MyOleMessageFilter, InstallReplacesTheThreadsFilter) {
    App().InstallMessageFilter();
    IMessageFilter* first = CurrentMessageFilter();
    ASSERT_NE(first, nullptr);
    App().InstallMessageFilter();
    EXPECT_NE(CurrentMessageFilter(), nullptr);
    EXPECT_NE(CurrentMessageFilter(), first);
    // A null filter ends the registration, so later tests on this thread run without it.
    CoRegisterMessageFilter(nullptr, nullptr);
}
