/*
 * Checks on which thread a call between apartments runs, and what the caller gets when the call
 * takes long or its target has ended. The fixture makes the test thread an STA with a Qt
 * application; the tests start further threads and hand widgets across in marshalled streams. A
 * thread whose ordinary widget is called has to serve calls meanwhile, through an event loop, a
 * modal dialog or a COM wait. That is why the tests pump first, drop their proxies next and join
 * last.
 */
#include "platform/com/agileobject.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/com/interthreadmarshal.h"
#include "platform/com/messagefilter.h"
#include "platform/com/widgetchecks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QTimer>

#include <atomic>
#include <future>
#include <thread>

namespace {

// The test thread is a single-threaded apartment with a Qt event loop, as a
// program's user-interface thread is.
class ApartmentTest : public testing::Test {
protected:
    // The application comes before the apartment: ThreadQueue::open() makes its notifier only when
    // a QCoreApplication exists, and without a notifier a posted call would not wake the event
    // loop. S_OK, not S_FALSE, also shows that no earlier test left the thread initialized.
    void SetUp() override {
        EnsureTestApplication();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    IStream* marshal(ITestWidget* widget) {
        IStream* stream = nullptr;
        EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IidOf<ITestWidget>, widget, &stream), S_OK);
        return stream;
    }

    ComPtr<TestWidget> widget = MakeComObject<TestWidget>(u"ui");
};

// Uses the stream up: it is released here, so the caller must not touch it again.
ComPtr<ITestWidget> unmarshal(IStream* stream) {
    ComPtr<ITestWidget> widget;
    EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream, IidOf<ITestWidget>, widget.putVoid()), S_OK);
    return widget;
}

// Runs on a fresh thread, whose count starts at zero. The refused CoInitialize adds nothing to the
// count, which goes 1, 2, 2, so two CoUninitialize calls bring it back to zero. Only then may the
// thread join the other kind of apartment, and that again answers S_OK as a first call.
TEST(CoInitialize, CountsCallsAndRefusesAChangeOfKind) {
    std::thread([] {
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
        EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
        EXPECT_FALSE(CurrentApartment()->isSingleThreaded());
        CoUninitialize();
        CoUninitialize();
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_TRUE(CurrentApartment()->isSingleThreaded());
        CoUninitialize();
    }).join();
}

TEST_F(ApartmentTest, TheSameApartmentGetsTheObjectItselfOnce) {
    IStream* stream = marshal(widget.get());
    ComPtr<ITestWidget> back = unmarshal(stream);
    EXPECT_EQ(static_cast<void*>(back.get()), static_cast<void*>(widget.get()));

    // The marshalled reference is good for one unmarshal. Seeking back makes the same bytes
    // readable again, yet the second attempt finds the object no longer connected.
    // CoUnmarshalInterface leaves the stream to its caller, hence the Release at the end.
    IStream* twice = marshal(widget.get());
    ComPtr<ITestWidget> first;
    ASSERT_EQ(CoUnmarshalInterface(twice, IidOf<ITestWidget>, first.putVoid()), S_OK);
    twice->Seek(0, STREAM_SEEK_SET, nullptr);
    ComPtr<ITestWidget> second;
    EXPECT_EQ(CoUnmarshalInterface(twice, IidOf<ITestWidget>, second.putVoid()),
              CO_E_OBJNOTCONNECTED);
    twice->Release();
}

TEST_F(ApartmentTest, WorkerCallsRunOnTheUiThreadDuringAModalDialog) {
    IStream* stream = marshal(widget.get());
    QDialog dialog;
    std::promise<void> finished;
    ULONG callThread = 0;
    ComBstr echoed;
    std::thread worker([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ComPtr<ITestWidget> remote = unmarshal(stream);
        // Wait for the dialog's own loop before calling.
        while (!dialog.isVisible())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The test thread is inside exec() by now, so its reply can only come from the dialog's
        // own loop.
        remote->ThreadId(&callThread);
        remote->Echo(ComBstr(u"modal").get(), echoed.put());
        remote = nullptr;
        CoUninitialize();
        // Queued, because the dialog belongs to the test thread. It comes last, so that the loop
        // still serves calls while the worker releases its proxy.
        QMetaObject::invokeMethod(&dialog, "reject", Qt::QueuedConnection);
    });
    // Closes the dialog after 20 seconds, so that exec() returns even when the worker gets stuck.
    QTimer::singleShot(20000, &dialog, &QDialog::reject);
    dialog.exec();
    worker.join();
    EXPECT_EQ(callThread, GetCurrentThreadId());
    EXPECT_EQ(echoed.str(), u"ui:modal");
}

TEST_F(ApartmentTest, CallbacksIntoAWaitingApartmentAreServed) {
    IStream* stream = marshal(widget.get());
    ULONG workerThread = 0;
    ULONG callbackThread = 0;
    ComBstr answer;
    HRESULT hr = E_FAIL;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        CoInitialize(nullptr);
        workerThread = GetCurrentThreadId();
        ComPtr<ITestWidget> remote = unmarshal(stream);
        // The UI object calls back into this thread's own object while this
        // thread waits for the UI thread.
        ComPtr<TestWidget> local = MakeComObject<TestWidget>(u"worker");
        // Two calls are nested here: the worker waits for CallBack on the UI thread, which in turn
        // waits for Echo on `local`. The worker's wait has to run that Echo, or both threads would
        // wait for ever.
        hr = remote->CallBack(local.get(), ComBstr(u"back").get(), answer.put());
        ComPtr<ITestWidget> made;
        remote->MakeWidget(ComBstr(u"made").get(), made.put());
        made->ThreadId(&callbackThread);
        remote = nullptr;
        made = nullptr;
        CoUninitialize();
        done = true;
    });
    // Joining at once would block this thread without running its calls, and the worker would
    // never get its answers. The flag is set after the worker's last call.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(answer.str(), u"worker:back");
    EXPECT_EQ(callbackThread, GetCurrentThreadId()) << "objects made on the UI thread live there";
}

class CountingFilter : public ComObject<IMessageFilter> {
public:
    DWORD HandleInComingCall(DWORD, HTASK, DWORD, INTERFACEINFO*) override {
        return SERVERCALL_ISHANDLED;
    }
    DWORD RetryRejectedCall(HTASK, DWORD, DWORD) override { return DWORD(-1); }
    // Called on the waiting thread itself, which is also the one that reads the counters, so plain
    // fields are enough.
    DWORD MessagePending(HTASK, DWORD waited, DWORD) override {
        ++pending;
        lastWaited = waited;
        return PENDINGMSG_WAITDEFPROCESS;
    }
    int pending = 0;
    DWORD lastWaited = 0;
};

// Answers slowly, so that its caller waits.
class SlowWidget : public TestWidget {
public:
    // The 300 ms span several filter intervals of 50 ms: the filter hears of the wait at about 50,
    // 100, 150 ms and so on. The test asks for just two calls and a last wait of 100 ms, which
    // leaves room for a slow machine.
    HRESULT Add(LONG a, LONG b, LONG* sum) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return TestWidget::Add(a, b, sum);
    }
};

TEST_F(ApartmentTest, TheMessageFilterHearsOfLongWaits) {
    std::promise<IStream*> marshalled;
    std::atomic<bool> finished{false};
    std::shared_ptr<Waker> ownerWaker;
    std::thread owner([&] {
        CoInitialize(nullptr);
        ownerWaker = CurrentWaker();
        ComPtr<SlowWidget> slow = MakeComObject<SlowWidget>();
        IStream* stream = nullptr;
        CoMarshalInterThreadInterfaceInStream(IidOf<ITestWidget>, slow->unknown(), &stream);
        marshalled.set_value(stream);
        WaitServingCalls([&] { return finished.load(); });
        slow = nullptr;
        CoUninitialize();
    });
    ComPtr<ITestWidget> remote = unmarshal(marshalled.get_future().get());
    ComPtr<CountingFilter> filter = MakeComObject<CountingFilter>();
    CoRegisterMessageFilter(filter.get(), nullptr);
    LONG sum = 0;
    EXPECT_EQ(remote->Add(1, 2, &sum), S_OK);
    CoRegisterMessageFilter(nullptr, nullptr);
    // The proxy goes while the owner still serves calls. The flag is then set before the wake,
    // since the owner looks at it again when woken and would otherwise go back to sleep.
    remote = nullptr;
    finished = true;
    ownerWaker->wake();
    owner.join();
    EXPECT_EQ(sum, 3);
    EXPECT_GE(filter->pending, 2);
    EXPECT_GE(filter->lastWaited, 100u);
}

// A widget that may be called from any thread.
class AgileWidget : public TestWidget {
public:
    using TestWidget::TestWidget;
    // IAgileObject has no methods of its own, so the object's IUnknown pointer can stand for it.
    // The caller owns the reference added here.
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (riid == IidOf<IAgileObject> && object) {
            *object = unknown();
            AddRef();
            return S_OK;
        }
        return TestWidget::QueryInterface(riid, object);
    }
    HRESULT Echo(BSTR text, BSTR* echoed) override {
        echoThread = GetCurrentThreadId();
        return TestWidget::Echo(text, echoed);
    }
    // Written on whichever thread runs Echo and read by another, hence atomic.
    std::atomic<ULONG> echoThread{0};
};

// Covers both ways an agile object crosses apartments: out of a stream, where the worker gets the
// very same pointer and ThreadId reports the worker, and as a call argument, where the UI thread
// runs Echo itself instead of calling back to the worker.
TEST_F(ApartmentTest, AgileObjectsAreCalledOnTheCallersThread) {
    ComPtr<AgileWidget> agile = MakeComObject<AgileWidget>(u"agile");
    IStream* stream = marshal(agile.get());
    IStream* plainStream = marshal(widget.get());
    ULONG streamed = 0;
    ULONG handedBack = 0;
    ULONG workerThread = 0;
    bool direct = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        workerThread = GetCurrentThreadId();
        ComPtr<ITestWidget> remote = unmarshal(stream);
        direct = static_cast<void*>(remote.get()) == static_cast<void*>(agile.get());
        remote->ThreadId(&streamed);
        // Handed to an object of the UI thread as an argument, an agile
        // object of this thread is called there directly.
        ComPtr<ITestWidget> plain = unmarshal(plainStream);
        ComPtr<AgileWidget> mine = MakeComObject<AgileWidget>(u"mine");
        ComBstr answer;
        plain->CallBack(mine.get(), ComBstr(u"x").get(), answer.put());
        handedBack = mine->echoThread;
        remote = nullptr;
        plain = nullptr;
        CoUninitialize();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(direct);
    EXPECT_EQ(streamed, workerThread);
    EXPECT_EQ(handedBack, GetCurrentThreadId());
}

TEST_F(ApartmentTest, CallsIntoAnEndedApartmentFail) {
    std::promise<IStream*> marshalled;
    std::promise<void> ended;
    std::thread owner([&] {
        CoInitialize(nullptr);
        ComPtr<TestWidget> object = MakeComObject<TestWidget>(u"gone");
        IStream* stream = nullptr;
        CoMarshalInterThreadInterfaceInStream(IidOf<ITestWidget>, object->unknown(), &stream);
        // From here the marshalled stream alone keeps the object alive.
        object = nullptr;
        marshalled.set_value(stream);
        ended.get_future().wait();
        CoUninitialize();
    });
    ComPtr<ITestWidget> remote = unmarshal(marshalled.get_future().get());
    // Sent only after the unmarshal, which needs the apartment to be still there. After the join
    // the owner's queue accepts no more tasks, so the call fails at once instead of waiting for an
    // answer that cannot come.
    ended.set_value();
    owner.join();
    LONG sum = 0;
    EXPECT_EQ(remote->Add(1, 2, &sum), RPC_E_DISCONNECTED);
}

} // namespace
