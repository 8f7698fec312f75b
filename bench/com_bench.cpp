// One COM call carrying about 50 bytes each way:
//   - to an object of another process over the session bus, paired with a
//     bare Qt D-Bus method call of the same payload to the same server
//     process, answered as COM's calls are on its main thread (the
//     counters give both sides' milliseconds a call and the bare call's
//     time over ours: goal at least 1/1.5 = 0.67);
//   - to an object of another thread's single-threaded apartment (goal
//     under 3 µs a call);
//   - to an object directly, for scale.
// Runs on a private session bus and registry of its own.

#include "bench/pairedbenchmark.h"
#include "platform/com/activation.h"
#include "platform/com/apartmentthread.h"
#include "platform/com/combstr.h"
#include "platform/com/testclasses.h"
#include "platform/com/testwidget.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace {

// 25 characters: 50 bytes of UTF-16.
constexpr char16_t callText[] = u"a short text of 25 chars.";

// Echoes the text once; false when the call failed.
bool echo(ITestWidget* widget, const ComBstr& text) {
    ComBstr echoed;
    bool done = SUCCEEDED(widget->Echo(text.get(), echoed.put()));
    benchmark::DoNotOptimize(echoed.get());
    return done;
}

void echoEach(benchmark::State& state, ITestWidget* widget) {
    ComBstr text(callText);
    for (auto _ : state) {
        if (!echo(widget, text)) {
            state.SkipWithError("the call failed");
            return;
        }
    }
}

// The context switches of a process so far, of all its threads.
double switchesOf(pid_t pid) {
    double switches = 0;
    QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toDouble();
    }
    return switches;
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
    ITestWidget* widget = serverWidget().get();
    if (!widget) {
        state.SkipWithError("the test server did not start");
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage bare = QDBusMessage::createMethodCall(
        QStringLiteral("com.varnel.quorin.TestServerEcho"), QStringLiteral("/echo"),
        QStringLiteral("com.varnel.quorin.TestServerEcho"), QStringLiteral("Echo"));
    bare << QByteArray(50, 'b');
    ComBstr text(callText);
    bool failed = false;
    RunPaired(
        state, "bare_dbus", [&] { failed |= !echo(widget, text); },
        [&] { failed |= bus.call(bare).type() != QDBusMessage::ReplyMessage; });
    if (failed)
        state.SkipWithError("a call failed");
}
BENCHMARK(BM_CrossProcessCall)->PAIRED_BENCHMARK_OPTIONS;

// Context switches a call costs the caller's and the server's processes
// (the bus daemon's are left out), for both kinds of call.
void BM_CrossProcessSwitches(benchmark::State& state) {
    ITestWidget* widget = serverWidget().get();
    QString owner = QDBusConnection::sessionBus().interface()->serviceOwner(
        QStringLiteral("com.varnel.quorin.TestServerEcho"));
    auto pid = QDBusConnection::sessionBus().interface()->servicePid(owner);
    if (!widget || !pid.isValid()) {
        state.SkipWithError("the test server did not start");
        return;
    }
    pid_t server = pid_t(pid.value());
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage bare = QDBusMessage::createMethodCall(
        owner, QStringLiteral("/echo"), QStringLiteral("com.varnel.quorin.TestServerEcho"),
        QStringLiteral("Echo"));
    bare << QByteArray(50, 'b');
    ComBstr text(callText);
    constexpr int calls = 200;
    double ours = 0, baseline = 0;
    for (auto _ : state) {
        double before = switchesOf(getpid()) + switchesOf(server);
        for (int i = 0; i < calls; ++i)
            echo(widget, text);
        double middle = switchesOf(getpid()) + switchesOf(server);
        for (int i = 0; i < calls; ++i)
            bus.call(bare);
        ours += middle - before;
        baseline += switchesOf(getpid()) + switchesOf(server) - middle;
    }
    state.counters["ours_switches"] = ours / calls / double(state.iterations());
    state.counters["bare_dbus_switches"] = baseline / calls / double(state.iterations());
}
BENCHMARK(BM_CrossProcessSwitches)->Iterations(5);

void BM_CrossThreadCall(benchmark::State& state) {
    ApartmentThread apartment;
    echoEach(state, apartment.widget());
}
BENCHMARK(BM_CrossThreadCall)->ComputeStatistics("min", MinimumOf);

void BM_DirectCall(benchmark::State& state) {
    ComPtr<TestWidget> widget = MakeComObject<TestWidget>(u"here");
    echoEach(state, widget.get());
}
BENCHMARK(BM_DirectCall)->ComputeStatistics("min", MinimumOf);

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
