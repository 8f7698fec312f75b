/*
 * Drives UiApplication's idle processing, the ending of its loop and its exception routing with
 * real events. The idle tests hook App().onIdle, post kicks to a label of their own and compare
 * the recorded counts, while RunEventsFor and RunEventsUntil turn the event loop between steps.
 * The later tests end the loop through quit messages or the main window's destruction, and let
 * window handlers throw. The tests share one application object, so hooks, the main window and
 * posted quit messages have to be cleared before a test returns, or they reach into the next one.
 */
#include "platform/ui/uiapplication.h"

#include "platform/testing/dialogdriver.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/longwork.h"
#include "platform/ui/timers.h"
#include "platform/ui/uitestapp.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/hresult.h"
#include "platform/win/registeredmessage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Records every OnIdle call; asks for more until `passLength` calls.
class IdleTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<QLabel>("main");
        window_->show();
        // Showing the window brings messages that start idle processing themselves; they are let
        // through before the recording hook is set.
        RunEventsFor(20);
        App().onIdle = [this](LONG count) {
            counts_.push_back(count);
            if (duringIdle_)
                duringIdle_();
            // With a length of 3, counts 0 and 1 ask for more and count 2 does not, so a full pass
            // records 0, 1, 2.
            return count + 1 < passLength_;
        };
        counts_.clear();
    }
    // The hook captures the fixture, which the application outlives.
    void TearDown() override { App().onIdle = nullptr; }

    // Posts directly instead of through PostKickIdle, so kicks are not merged and window_ need not
    // be the main window.
    void kick() { PostMessage(HwndOf(window_.get()), WM_KICKIDLE, 0, 0); }
    // Looks at the last count alone, so it stays true after a pass until counts_ is cleared or a
    // new pass begins.
    bool passEnded() const { return !counts_.empty() && counts_.back() + 1 == passLength_; }

    std::unique_ptr<QLabel> window_;
    std::vector<LONG> counts_;
    LONG passLength_ = 3;
    std::function<void()> duringIdle_;
};

TEST_F(IdleTest, KickRunsOnePassWithRisingCounts) {
    kick();
    ASSERT_TRUE(RunEventsUntil([&] { return passEnded(); }));
    // Time for a surplus call to show up; the wait above stops as soon as the pass has ended.
    RunEventsFor(50);
    EXPECT_EQ(counts_, (std::vector<LONG>{0, 1, 2})) << "no further calls without a message";
}

TEST_F(IdleTest, LongWorkHoldsPostedMessagesAndIdleUntilItEnds) {
    std::vector<std::pair<UINT, WPARAM>> messages;
    struct Filter : QObject {
        std::vector<std::pair<UINT, WPARAM>>* messages;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == WindowMessageEvent::Type()) {
                const auto* message = static_cast<WindowMessageEvent*>(event);
                messages->emplace_back(message->message(), message->wParam());
            }
            return false;
        }
    } filter;
    filter.messages = &messages;
    window_->installEventFilter(&filter);
    {
        LongWork work(10);
        PostMessage(HwndOf(window_.get()), WM_USER + 1, 7, 0);
        kick();
        work.Advance(5);
        // The message and the kick were both posted before Advance, which must deliver neither,
        // although it does let the user's input through.
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(counts_.empty());
    }
    EXPECT_FALSE(LongWork::Running());
    // The end of the work releases both messages in the order they were posted, and the kick then
    // gets its idle pass.
    ASSERT_TRUE(RunEventsUntil([&] { return messages.size() == 2 && passEnded(); }));
    EXPECT_EQ(messages, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 1, 7}, {WM_KICKIDLE, 0}}));
}

// The user's keys reach the window while long work runs, between its steps
// and all the while a part of it runs aside; what that part throws comes
// back to the caller.
TEST_F(IdleTest, LongWorkAnswersTheUsersKeys) {
    // Atomic because the part that runs aside polls the count while the filter raises it on the
    // window's thread.
    std::atomic<int> keys{0};
    struct Keys : QObject {
        std::atomic<int>* keys;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress)
                ++*keys;
            return false;
        }
    } filter;
    filter.keys = &keys;
    window_->installEventFilter(&filter);
    // A key as the window system hands it over, from another thread.
    auto press = [this] {
        // Asynchronous delivery only queues the key; it is handled when the window's thread next
        // takes window system events.
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window_->windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    };
    // Sleeps instead of running events, so the key it waits for has to be handled elsewhere. The
    // deadline turns a lost key into a failed expectation rather than a hang.
    auto until = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    LongWork work(10);
    // Joined first, so the key is already queued when Advance gets its chance to deliver it.
    std::thread(press).join();
    work.Advance(1);
    EXPECT_EQ(keys, 1);

    work.RunAside([&](const LongWork::Progress& advance) {
        press();
        // Holds this part back until the second key has arrived, which proves that keys are
        // handled during RunAside and not just after it.
        until([&] { return keys == 2; });
        advance(9);
    });
    EXPECT_EQ(keys, 2);
    EXPECT_THROW(work.RunAside([](const LongWork::Progress&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

TEST_F(IdleTest, EveryKickStartsAgainFromZero) {
    kick();
    ASSERT_TRUE(RunEventsUntil([&] { return passEnded(); }));
    // The old pass ended on count 2, which would satisfy passEnded at once, and its leading 0
    // would satisfy the check below.
    counts_.clear();
    kick();
    ASSERT_TRUE(RunEventsUntil([&] { return passEnded(); }));
    EXPECT_EQ(counts_.front(), 0);
}

// Results alone leave the commands as the last update set them, unless that
// was long ago; any other kick updates them.
TEST_F(IdleTest, ResultsKickSkipsARecentCommandUpdate) {
    App().onIdle = [this](LONG count) {
        counts_.push_back(count);
        // The base call restarts the clock of the last command update at count 0, which
        // restartIdle measures against. Qualifying the name bypasses an override.
        App().UiApplication::OnIdle(count);
        return count + 1 < passLength_;
    };
    struct Case {
        WPARAM kind;
        int sinceUpdateMs;
        // The limit is 250 ms: a results kick right after an update starts at 1, a plain kick
        // starts at 0 whatever the age, and a results kick after 400 ms starts at 0 again.
        LONG firstCount;
    } cases[] = {{kKickIdleForResults, 0, 1}, {0, 0, 0}, {kKickIdleForResults, 400, 0}};
    for (const Case& c : cases) {
        kick();
        ASSERT_TRUE(RunEventsUntil([&] { return passEnded(); }));
        RunEventsFor(c.sinceUpdateMs);
        counts_.clear();
        PostMessage(HwndOf(window_.get()), WM_KICKIDLE, c.kind, 0);
        ASSERT_TRUE(RunEventsUntil([&] { return passEnded(); }));
        EXPECT_EQ(counts_.front(), c.firstCount) << c.kind << " after " << c.sinceUpdateMs;
    }
}

// The commands left behind by a results kick catch up without a message.
TEST_F(IdleTest, CommandsCatchUpAfterAResultsKick) {
    passLength_ = 1;
    App().onIdle = [this](LONG count) {
        counts_.push_back(count);
        App().UiApplication::OnIdle(count);
        return false;
    };
    // This pass at count 0 sets the time of the last command update, so the results kick that
    // follows finds it recent.
    kick();
    ASSERT_TRUE(RunEventsUntil([&] { return !counts_.empty(); }));
    counts_.clear();
    PostMessage(HwndOf(window_.get()), WM_KICKIDLE, kKickIdleForResults, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return !counts_.empty(); }));
    EXPECT_EQ(counts_.front(), 1);
    // The results kick armed the catch-up timer for the rest of the 250 ms: if it came 10 ms after
    // the update, count 0 follows about 240 ms later.
    EXPECT_TRUE(RunEventsUntil([&] { return counts_.back() == 0; }));
}

// Kicks of one kind posted before the first arrives bring one message; one
// posted after it arrived is not lost.
TEST_F(IdleTest, AKickOnItsWayIsNotPostedAgain) {
    struct Counter : QObject {
        std::map<WPARAM, int> kicks;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == WindowMessageEvent::Type()) {
                const auto& message = static_cast<const WindowMessageEvent&>(*event);
                if (message.message() == WM_KICKIDLE)
                    ++kicks[message.wParam()];
            }
            return false;
        }
    } counter;
    window_->installEventFilter(&counter);
    // PostKickIdle posts to the main window only; setting it also clears the marks of kicks still
    // on their way.
    App().SetMainWindow(window_.get());
    for (WPARAM kind : {WPARAM(0), kKickIdleForResults}) {
        std::thread poster([kind] {
            for (int i = 0; i < 100; ++i)
                UiApplication::PostKickIdle(kind);
        });
        // No events run during the join, so the first of the 100 kicks is still on its way when
        // the others, and the one after the join, are asked for: 101 calls, one message.
        poster.join();
        UiApplication::PostKickIdle(kind);
        ASSERT_TRUE(RunEventsUntil([&] { return counter.kicks[kind] > 0; }));
        RunEventsFor(20);
        EXPECT_EQ(counter.kicks[kind], 1) << kind;
        // notify cleared the mark when the first kick arrived, so this one is posted as the second
        // message.
        UiApplication::PostKickIdle(kind);
        EXPECT_TRUE(RunEventsUntil([&] { return counter.kicks[kind] == 2; })) << kind;
    }
    // Otherwise the destruction of window_ would post a quit message that ends a later test's
    // loop.
    App().SetMainWindow(nullptr);
    window_->removeEventFilter(&counter);
}

TEST_F(IdleTest, ThreadMessageFromAnotherThreadStartsIdle) {
    UINT bogus = RegisterWindowMessageA("bogus");
    // A thread message has no window, yet it restarts idle processing, because isMessage goes by
    // the event's type and not by its receiver.
    std::thread poster([bogus] { PostThreadMessage(UiApplication::MainThreadId(), bogus, 0, 0); });
    poster.join();
    EXPECT_TRUE(RunEventsUntil([&] { return passEnded(); }));
}

TEST_F(IdleTest, ThreadMessagesGoOnlyToTheUserInterfaceThread) {
    EXPECT_FALSE(PostThreadMessage(UiApplication::MainThreadId() + 1000, WM_USER, 0, 0));
    // Zero is also the id the application's destructor leaves behind, so posts made after its end
    // are refused in the same way.
    EXPECT_FALSE(PostThreadMessage(0, WM_USER, 0, 0));
}

TEST_F(IdleTest, WhatIdleDoesItselfDoesNotStartItAgain) {
    passLength_ = 1;
    // The text change leads to painting, which isMessage leaves out; the kick is left out because
    // inIdle_ is set while OnIdle runs.
    duringIdle_ = [this] {
        window_->setText(window_->text() + ".");
        WindowMessageEvent sent(HwndOf(window_.get()), WM_KICKIDLE, 0, 0);
        // Sent, not posted: a posted kick would arrive after OnIdle had returned and rightly start
        // a new pass.
        QCoreApplication::sendEvent(window_.get(), &sent);
    };
    kick();
    ASSERT_TRUE(RunEventsUntil([&] { return passEnded(); }));
    RunEventsFor(50);
    EXPECT_EQ(counts_.size(), 1u);
}

TEST_F(IdleTest, NothingRunsWhileAModalDialogIsOpen) {
    QDialog dialog(window_.get());
    std::vector<LONG> duringDialog;
    // Fires once exec is turning the dialog's own loop, so the kick arrives while the dialog is
    // modal.
    QTimer::singleShot(0, &dialog, [&] {
        kick();
        RunEventsFor(50);
        duringDialog = counts_;
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(duringDialog.empty());
    // runIdlePass gave up during the dialog without arming its timer again, so a new message is
    // needed to bring the pass back.
    kick();
    EXPECT_TRUE(RunEventsUntil([&] { return passEnded(); }));
}

TEST_F(IdleTest, ThreadTimerKeepsIdleRunning) {
    // Static because the timer callback is a plain function and cannot capture; cleared because it
    // survives a repeated run of the test.
    static std::vector<UINT_PTR> fired;
    fired.clear();
    UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT message, UINT_PTR timer, DWORD) {
        EXPECT_EQ(message, WM_TIMER);
        fired.push_back(timer);
        // Each tick posts a message, which is what restarts idle processing.
        PostThreadMessage(UiApplication::MainThreadId(), RegisterWindowMessageA("bogus"), 0, 0);
    });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(RunEventsUntil([&] { return fired.size() >= 3 && passEnded(); }));
    EXPECT_EQ(fired.front(), id);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    size_t count = fired.size();
    // Five periods of the 10 ms timer, enough for a surviving one to show.
    RunEventsFor(50);
    EXPECT_EQ(fired.size(), count);
}

TEST(UiApplication, QuitMessageEndsTheLoopWithItsCode) {
    // Posted before the loop starts; it has to wait there until exec takes it.
    PostQuitMessage(3);
    EXPECT_EQ(App().exec(), 3);
}

TEST(UiApplication, DestroyingTheMainWindowEndsTheLoop) {
    auto* window = new QLabel("main");
    App().SetMainWindow(window);
    // Deletes the window from inside the running loop; its destroyed signal then posts the quit
    // message with code 0.
    QTimer::singleShot(0, window, [window] { delete window; });
    EXPECT_EQ(App().exec(), 0);
    EXPECT_EQ(App().MainWindow(), nullptr);
}

TEST(UiApplication, RunGivesTheExitCodeOfTheLoop) {
    App().onInitInstance = [] {
        PostQuitMessage(5);
        return true;
    };
    // The 5 travels from the quit message through exec into loopExitCode_, which the base
    // ExitInstance returns.
    EXPECT_EQ(App().Run(), 5);
    App().onInitInstance = nullptr;
}

TEST(UiApplication, FailedStartDestroysTheMainWindowAndStillEnds) {
    QPointer<QLabel> window = new QLabel("main");
    App().SetMainWindow(window);
    bool ended = false;
    App().onInitInstance = [] { return false; };
    App().onExitInstance = [&] {
        ended = true;
        return 7;
    };
    // Run skips the loop after a failed start, so the 7 comes straight from the exit hook.
    EXPECT_EQ(App().Run(), 7);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(window.isNull());
    App().onInitInstance = nullptr;
    App().onExitInstance = nullptr;
    // Also takes that quit message out of the queue, where it would end the next loop at once.
    EXPECT_EQ(App().exec(), 0) << "the destroyed main window posted the end of the loop";
}

TEST(UiApplication, TheHandleOfAnOwnedWindowLeavesTheOwnersChildrenWithoutWindows) {
    QWidget main;
    auto* child = new QLabel("client area", &main);
    auto* owned = new QWidget(&main, Qt::Tool);
    main.show();
    // Asking for the handle makes the owned window native, the step that could spread to the
    // siblings.
    EXPECT_NE(HwndOf(owned), nullptr);
    // internalWinId only reports an existing window, whereas winId would create the one this test
    // rules out.
    EXPECT_EQ(child->internalWinId(), WId(0));
    EXPECT_FALSE(child->testAttribute(Qt::WA_NativeWindow));
}

TEST(UiApplication, PostedCommandReachesTheWindowAsAMessage) {
    QLabel window("target");
    std::vector<UINT> messages;
    struct Filter : QObject {
        std::vector<UINT>* messages;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == WindowMessageEvent::Type())
                messages->push_back(static_cast<WindowMessageEvent*>(event)->message());
            return false;
        }
    } filter;
    filter.messages = &messages;
    window.installEventFilter(&filter);
    // The capture is evaluated on this thread, so the widget is not touched from the other one;
    // that thread just posts.
    std::thread poster([hwnd = HwndOf(&window)] { PostMessage(hwnd, WM_USER + 1, 0, 0); });
    poster.join();
    EXPECT_TRUE(RunEventsUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, std::vector<UINT>{WM_USER + 1});
    // A null window is refused, not treated as a message to the thread.
    EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
}

// A window whose handlers fail as `fail` says.
class FailingWindow : public QWidget, public CommandTarget {
public:
    static constexpr UINT kCommand = 40001;
    // Does nothing at first, so the window can be shown and painted before a test makes it fail.
    std::function<void()> fail = [] {};

    FailingWindow() {
        // Calls whatever `fail` holds at that moment, so replacing it later takes effect without
        // registering again.
        Commands().OnCommand(kCommand, [this] { fail(); });
        router = std::make_unique<CommandRouter>(this, this);
        action = new QAction(this);
        SetCommandId(action, kCommand);
        resize(60, 40);
    }
    std::unique_ptr<CommandRouter> router;
    QAction* action;

protected:
    void paintEvent(QPaintEvent*) override { fail(); }
    void keyPressEvent(QKeyEvent*) override { fail(); }
};

// A platform exception that a window's handler lets out goes to
// ProcessWndProcException with the message it was handling; other
// exceptions pass on to the loop's report.
TEST(UiApplication, PlatformExceptionsOfWindowHandlersGoToProcessWndProcException) {
    struct Case {
        const char* name;
        std::function<void(FailingWindow&)> deliver;
        UINT message;
    };
    const Case cases[] = {
        {"command", [](FailingWindow& window) { window.action->trigger(); }, WM_COMMAND},
        {"posted command",
         [](FailingWindow& window) {
             // Sent directly so that an exception comes out of this call, where the expectations
             // can see it.
             WindowMessageEvent message(HwndOf(&window), WM_COMMAND, FailingWindow::kCommand, 0);
             QCoreApplication::sendEvent(&window, &message);
         },
         WM_COMMAND},
        {"paint", [](FailingWindow& window) { window.repaint(); }, WM_PAINT},
        {"key",
         [](FailingWindow& window) {
             // PumpMessage names only paints and window messages; a key event leaves its message
             // at the initial WM_NULL.
             QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QCoreApplication::sendEvent(&window, &key);
         },
         WM_NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingWindow window;
        window.show();
        // Lets the first paints finish while `fail` is still harmless.
        RunEventsFor(20);
        std::vector<UINT> seen;
        App().onWndProcException = [&](UINT message) {
            seen.push_back(message);
            // Returning instead of rethrowing counts as handled, so PumpMessage lets nothing out.
            return LRESULT(0);
        };
        window.fail = [] { throw PlatformOleException{E_FAIL}; };
        EXPECT_NO_THROW(c.deliver(window));
        EXPECT_EQ(seen, std::vector<UINT>{c.message});

        // (A paint that lets an exception through the toolkit's painting
        // would leave the window unpaintable; a program's pump catches it.)
        seen.clear();
        // An int is no platform exception, so PumpMessage rethrows it without asking
        // ProcessWndProcException, and `seen` stays empty.
        window.fail = [] { throw 42; };
        if (c.message != WM_PAINT) {
            EXPECT_THROW(c.deliver(window), int);
        }
        EXPECT_TRUE(seen.empty());
        // The hook refers to `seen`, which lasts only for this round.
        App().onWndProcException = nullptr;

        // The platform's own answer: a failed paint is dropped, anything else
        // passes on.
        window.fail = [] { throw PlatformFileException{}; };
        if (c.message == WM_PAINT) {
            EXPECT_NO_THROW(c.deliver(window));
        } else {
            EXPECT_THROW(c.deliver(window), PlatformFileException);
        }
        window.fail = [] {};
    }
}

} // namespace
