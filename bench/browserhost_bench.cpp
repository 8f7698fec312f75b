// The browser host. BM_SelectionReadThroughHost: one DOM read, the
// selected text of a page in Chromium: from an add-in in the browser host, through the extension
// (the browser objects an add-in calls: web browser, document, selection, text range; timed in the
// host), beside the same read made by the extension alone (timed in its service worker), taking
// turns. "added_ms" is what the host's way adds to one read (goal: at most 2 ms); of that,
// "host_own_ms" is the host's own work and "messaging_ms" the native messaging between the host and
// the extension (the time the host's requests wait for their replies, less the extension's own
// read). BM_WindowsOpenedAndClosed: the host's own work for many windows opened and closed, each
// with the add-in toolbar.

#include "browser/toolbar/toolbartesting.h"
#include "pairedbenchmark.h"
#include "platform/browser/chromiumsession.h"
#include "platform/browser/host/browserhost.h"
#include "platform/browser/host/fakeextension.h"
#include "platform/browser/host/hostmanifest.h"
#include "platform/browser/host/hosttesting.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"
#include "webproxy/server/testorigin.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

struct Browser {
    TempDir folder{"browserhost-bench"};
    std::unique_ptr<TestOrigin> origin;
    std::unique_ptr<ChromiumSession> chromium;
    QString worker;
    qint64 window = 0;
    qint64 tab = 0;
    std::string failure;

    Browser() {
        setenv("QN_REGISTRY_DIR", (folder / "registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        std::filesystem::create_directories(folder / "registry");
        std::filesystem::create_directories(folder / "chromium");
        if (ChildProcess(QNBROWSERHOST, {"-RegServer"}).wait() != 0 ||
            !InstallHostManifest(UserManifestFolder(), NATIVEMESSAGING_ECHO, kEchoHost)) {
            failure = "the hosts' manifests were not installed";
            return;
        }
        origin = std::make_unique<TestOrigin>(TestOrigin::Page(
            "<html><head><meta charset='utf-8'></head><body><p id='p'>"
            "The selected sentence, which the add-ins translate.</p></body></html>",
            "text/html; charset=utf-8"));
        chromium = std::make_unique<ChromiumSession>((folder / "chromium").string(), EXTENSION_DIR);
        worker = chromium->AttachServiceWorker();
        if (worker.isEmpty() || !chromium->WaitFor(worker, "quorinTest.hostConnected()").toBool()) {
            failure = "the extension or its host did not start";
            return;
        }
        window =
            chromium->Evaluate(worker, "chrome.windows.getAll().then(w => w[0].id)").toInteger();
        tab = chromium
                  ->Evaluate(
                      worker,
                      QString("chrome.tabs.query({windowId: %1}).then(t => t[0].id)").arg(window))
                  .toInteger();
        chromium->Evaluate(worker, QString("chrome.tabs.update(%1, {url: 'http://127.0.0.1:%2/'})"
                                           ".then(() => 1)")
                                       .arg(tab)
                                       .arg(origin->port()));
        const QString select =
            QString("chrome.scripting.executeScript({target: {tabId: %1}, func: () => {"
                    "const p = document.getElementById('p'); if (!p) return false;"
                    "const r = document.createRange(); r.selectNodeContents(p);"
                    "getSelection().removeAllRanges(); getSelection().addRange(r); return true;}})"
                    ".then(r => r[0].result)")
                .arg(tab);
        if (!chromium->WaitFor(worker, select, 20000).toBool() ||
            !chromium
                 ->WaitFor(worker, QString("quorinTest.readSelectionThroughHost(%1)"
                                           ".then(s => s.type == 'Text')")
                                       .arg(window))
                 .toBool())
            failure = "the page's selection could not be read through the host";
        else if (!chromium
                      ->Evaluate(worker, QString(R"(globalThis.benchEcho = { waiting: null,
                    port: chrome.runtime.connectNative('%1') };
                benchEcho.port.onMessage.addListener((m) => {
                    const w = benchEcho.waiting; benchEcho.waiting = null; if (w) w(m); }),
                true)")
                                             .arg(kEchoHost))
                      .toBool() ||
                 timedEcho() <= 0)
            failure = "the echo host did not answer";
    }

    static constexpr const char* kEchoHost = "com.varnel.quorin.bench_echo";

    // Milliseconds a reply-sized message took to the echo host and back,
    // measured in the service worker.
    double timedEcho() {
        return chromium
            ->Evaluate(worker, "(async () => { const start = performance.now();"
                               " await new Promise((done) => { benchEcho.waiting = done;"
                               " benchEcho.port.postMessage({ type: 'reply', id: 1, value: {"
                               " type: 'Text', text: 'The selected sentence, which the add-ins"
                               " translate.' } }); });"
                               " return performance.now() - start; })()")
            .toDouble();
    }

    // Milliseconds the extension's own read took, measured in its service worker.
    double timedInExtension() {
        return chromium
            ->Evaluate(worker, QString("(async () => { const start = performance.now();"
                                       " await quorinTest.readSelection(%1);"
                                       " return performance.now() - start; })()")
                                   .arg(tab))
            .toDouble();
    }
    // Milliseconds an add-in's read took, measured in the host, and the
    // part of them its requests waited for the browser.
    struct HostTimes {
        double ms = 0;
        double browserMs = 0;
    };
    HostTimes timedInHost() {
        const QJsonArray times =
            chromium
                ->Evaluate(worker, QString("quorinTest.readSelectionThroughHost(%1)"
                                           ".then(s => [s.ms, s.browserMs])")
                                       .arg(window))
                .toArray();
        return {times.at(0).toDouble(), times.at(1).toDouble()};
    }
};

Browser& browser() {
    static Browser shared;
    return shared;
}

void BM_SelectionReadThroughHost(benchmark::State& state) {
    Browser& b = browser();
    if (!b.failure.empty()) {
        state.SkipWithError(b.failure.c_str());
        return;
    }
    double oursMs = 0, extensionMs = 0, browserMs = 0, echoMs = 0;
    int turn = 0;
    for (auto _ : state) {
        // Each of the three goes first in turn.
        Browser::HostTimes mine;
        double theirs = 0;
        for (int i = 0; i < 3; ++i) {
            switch ((turn + i) % 3) {
            case 0:
                mine = b.timedInHost();
                break;
            case 1:
                theirs = b.timedInExtension();
                break;
            default:
                echoMs += b.timedEcho();
            }
        }
        turn = (turn + 1) % 3;
        oursMs += mine.ms;
        browserMs += mine.browserMs;
        extensionMs += theirs;
        state.SetIterationTime(mine.ms / 1000);
    }
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = oursMs / iterations;
    state.counters["extension_ms"] = extensionMs / iterations;
    state.counters["added_ms"] = (oursMs - extensionMs) / iterations;
    state.counters["host_own_ms"] = (oursMs - browserMs) / iterations;
    state.counters["messaging_ms"] = (browserMs - extensionMs) / iterations;
    state.counters["echo_ms"] = echoMs / iterations;
    state.counters["beyond_echo_ms"] = (oursMs - extensionMs - echoMs) / iterations;
    state.counters["speed_vs_extension"] = extensionMs / oursMs;
}
BENCHMARK(BM_SelectionReadThroughHost)->PAIRED_BENCHMARK_OPTIONS->Iterations(200);

// The browser host in this process, its extension played by the benchmark,
// with the add-in toolbar and the information store registered as users
// have them: every window's frame loads the toolbar, which asks the store.
class HostOfManyWindows {
public:
    HostOfManyWindows() {
        extension_.OnRequest("tab.state", [](const QJsonObject&) -> QJsonValue {
            return QJsonObject{{"url", "http://127.0.0.1/"}, {"status", "complete"}};
        });
        port_ = std::make_unique<ExtensionPort>(extension_.HostReadFd(), extension_.HostWriteFd());
        host_ = std::make_unique<BrowserHost>(*port_);
        host_->Start(nullptr);
        extension_.Start();
        static int sessions = 0;
        extension_.Send({{"type", "hello"},
                         {"session", QString("bench %1").arg(++sessions)},
                         {"windows", QJsonArray{}}});
    }

    // The user opens or closes one window after the other: each message
    // comes once the host has handled the one before. False when the host
    // did not handle it within a minute.
    bool open(int window) {
        extension_.Send({{"type", "windowOpened"}, {"window", window}, {"tab", window}});
        return runUntil([&] { return host_->Frame(window) != nullptr; });
    }
    bool close(int window) {
        extension_.Send({{"type", "windowClosed"}, {"window", window}});
        return runUntil([&] { return host_->Frame(window) == nullptr; });
    }

    // Until the host has handled everything sent so far, and all that it
    // queued for itself meanwhile: a second probe sent once the first is
    // answered comes after those.
    bool settled() {
        for (int probe = 1; probe <= 2; ++probe) {
            extension_.Send({{"type", "probe"}, {"id", probe}, {"window", 0}, {"op", "none"}});
            if (!extension_.WaitFor("probeReply", 600000, PumpOnce))
                return false;
        }
        return true;
    }

private:
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents();
        // What handling it queued (the toolbars' sync, a band's refresh).
        QCoreApplication::processEvents();
        return done();
    }

    FakeExtension extension_;
    std::unique_ptr<ExtensionPort> port_;
    std::unique_ptr<BrowserHost> host_;
};

// The add-in toolbar and the information store registered, or the browser
// offered no band at all.
class Registrations {
public:
    Registrations() {
        setenv("QN_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
        std::filesystem::create_directories(folder_ / "registry");
        StartHostApplication();
        registered_ = ChildProcess(QNSTATEKEEPER, {"-RegServer"}).wait() == 0;
    }

    bool offerToolbar(bool offered) {
        if (offered)
            return registered_ && RegisterLibrary(QNBROWSERSTRIP);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Internet Explorer\\Toolbar");
        return registered_;
    }

private:
    TempDir folder_{"browserhost-windows-bench"};
    bool registered_ = false;
};

// Opening and then closing that many windows, with the add-in toolbar in
// each or with no band; the times per window stay flat as the number grows
// when each message costs the host the same.
void BM_WindowsOpenedAndClosed(benchmark::State& state) {
    static Registrations registrations;
    if (!registrations.offerToolbar(state.range(1) != 0)) {
        state.SkipWithError("the toolbar and the information store could not be registered");
        return;
    }
    const int windows = int(state.range(0));
    double openedSeconds = 0, closedSeconds = 0;
    for (auto _ : state) {
        HostOfManyWindows host;
        if (!host.settled()) {
            state.SkipWithError("the host did not answer");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        bool answered = true;
        for (int window = 1; window <= windows && answered; ++window)
            answered = host.open(window);
        answered = answered && host.settled();
        const auto opened = std::chrono::steady_clock::now();
        for (int window = 1; window <= windows && answered; ++window)
            answered = host.close(window);
        answered = answered && host.settled();
        const auto closed = std::chrono::steady_clock::now();
        if (!answered) {
            state.SkipWithError("the host did not answer");
            return;
        }
        openedSeconds += std::chrono::duration<double>(opened - start).count();
        closedSeconds += std::chrono::duration<double>(closed - opened).count();
        state.SetIterationTime(std::chrono::duration<double>(closed - start).count());
    }
    const double iterations = double(state.iterations());
    state.counters["opened_s"] = openedSeconds / iterations;
    state.counters["closed_s"] = closedSeconds / iterations;
    state.counters["opened_ms_per_window"] = 1000 * openedSeconds / iterations / windows;
    state.counters["closed_ms_per_window"] = 1000 * closedSeconds / iterations / windows;
}
BENCHMARK(BM_WindowsOpenedAndClosed)
    ->ArgNames({"windows", "toolbar"})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({125, 1})
    ->Args({250, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    // A private session bus for the information store, as the tests have.
    if (!std::getenv("BROWSERHOST_BENCH_PRIVATE_BUS")) {
        setenv("BROWSERHOST_BENCH_PRIVATE_BUS", "1", 1);
        std::vector<char*> command{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        execvp("dbus-run-session", command.data());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
