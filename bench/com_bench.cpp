// One COM call with a short string both ways, to an object in another
// process over the session bus and to an object of another thread's
// apartment, beside a bare D-Bus round trip to the same server process.
// Runs on a private session bus and registry of its own.

#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/dbustransport.h"
#include "platform/com/interthreadmarshal.h"
#include "platform/com/testclasses.h"
#include "platform/com/testwidget.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

void echoOnce(benchmark::State& state, ITestWidget* widget) {
    ComBstr text(u"short text");
    for (auto _ : state) {
        ComBstr echoed;
        if (FAILED(widget->Echo(text.get(), echoed.put()))) {
            state.SkipWithError("the call failed");
            return;
        }
        benchmark::DoNotOptimize(echoed.get());
    }
}

// The test server, started through activation.
ComPtr<ITestWidget>& serverWidget() {
    static ComPtr<ITestWidget> widget = [] {
        ChildProcess registration(TEST_SERVER, {"-RegServer"});
        registration.wait();
        ComPtr<ITestWidget> created;
        CoCreateInstance(CLSID_TestServerWidget, nullptr, CLSCTX_LOCAL_SERVER, IidOf<ITestWidget>,
                         created.putVoid());
        return created;
    }();
    return widget;
}

void BM_CrossProcessCall(benchmark::State& state) {
    if (!serverWidget()) {
        state.SkipWithError("the test server did not start");
        return;
    }
    echoOnce(state, serverWidget().get());
}
BENCHMARK(BM_CrossProcessCall);

void BM_BareDBusRoundTrip(benchmark::State& state) {
    if (!serverWidget()) {
        state.SkipWithError("the test server did not start");
        return;
    }
    QString server = DBusTransport::NameOwner(ClassBusName(CLSID_TestServerWidget));
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage ping = QDBusMessage::createMethodCall(server, QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.Peer"),
                                                       QStringLiteral("Ping"));
    for (auto _ : state) {
        QDBusMessage reply = bus.call(ping);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            state.SkipWithError("the ping failed");
            return;
        }
    }
}
BENCHMARK(BM_BareDBusRoundTrip);

// An object living in a single-threaded apartment of its own thread.
class ApartmentThread {
public:
    ApartmentThread() {
        std::atomic<IStream*> stream{nullptr};
        thread_ = std::thread([this, &stream] {
            CoInitialize(nullptr);
            ComPtr<TestWidget> widget = MakeComObject<TestWidget>(u"thread");
            waker_ = CurrentWaker();
            IStream* marshalled = nullptr;
            CoMarshalInterThreadInterfaceInStream(IidOf<ITestWidget>, widget->unknown(),
                                                  &marshalled);
            stream = marshalled;
            WaitServingCalls([this] { return stop_.load(); });
            widget = nullptr;
            CoUninitialize();
        });
        while (!stream)
            std::this_thread::yield();
        CoGetInterfaceAndReleaseStream(stream, IidOf<ITestWidget>, widget_.putVoid());
    }
    ~ApartmentThread() {
        widget_ = nullptr;
        stop_ = true;
        waker_->wake();
        thread_.join();
    }
    ITestWidget* widget() const { return widget_.get(); }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    ComPtr<ITestWidget> widget_;
    std::shared_ptr<Waker> waker_;
};

void BM_CrossThreadCall(benchmark::State& state) {
    ApartmentThread apartment;
    echoOnce(state, apartment.widget());
}
BENCHMARK(BM_CrossThreadCall);

void BM_DirectCall(benchmark::State& state) {
    ComPtr<TestWidget> widget = MakeComObject<TestWidget>(u"here");
    echoOnce(state, widget.get());
}
BENCHMARK(BM_DirectCall);

} // namespace

int main(int argc, char** argv) {
    // A private session bus, as the tests have.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || !std::getenv("COM_BENCH_PRIVATE_BUS")) {
        setenv("COM_BENCH_PRIVATE_BUS", "1", 1);
        std::vector<char*> command{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        execvp("dbus-run-session", command.data());
    }
    TempDir registry("com-bench-registry");
    setenv("QN_REGISTRY_DIR", registry.path().c_str(), 1);
    QCoreApplication application(argc, argv);
    CoInitialize(nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    serverWidget() = nullptr;
    ChildProcess(TEST_SERVER, {"-UnregServer"}).wait();
    CoUninitialize();
    benchmark::Shutdown();
    return 0;
}
