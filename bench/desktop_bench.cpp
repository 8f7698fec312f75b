// How soon a program hears of a clipboard change on a real X server: xclip
// takes the clipboard, and we time both the moment the desktop layer tells
// us (XFixes) and the moment xclip itself is done taking it (its first
// process ends once it holds the selection). Our figure is the first; the
// difference between the two is the notice's own delay.

#include "bench/pairedbenchmark.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/virtualdesktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

// One desktop and one application for the whole program, ended by main:
// an application left to the exit handlers is destroyed after Qt's own
// globals it still uses.
struct Session {
    std::unique_ptr<VirtualDesktop> desktop;
    std::unique_ptr<QApplication> application;
};

Session& session() {
    static Session made;
    return made;
}

bool startDesktop() {
    Session& made = session();
    if (made.application)
        return true;
    if (!VirtualDesktop::Available() || !std::filesystem::exists("/usr/bin/xclip"))
        return false;
    made.desktop = std::make_unique<VirtualDesktop>();
    if (!made.desktop->ready())
        return false;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "desktop_bench";
    static char* argv[] = {name, nullptr};
    made.application = std::make_unique<QApplication>(argc, argv);
    return true;
}

void BM_ClipboardChangeNoticed(benchmark::State& state) {
    if (!startDesktop()) {
        state.SkipWithError("Xvfb, openbox and xclip come from scripts/install-deps");
        return;
    }
    Desktop& desktop = Desktop::Current();
    double noticeSeconds = 0;
    double xclipSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 noticed = -1;
        qint64 xclipDone = -1;
        const QMetaObject::Connection notice =
            QObject::connect(&desktop, &Desktop::selectionChanged, &loop, [&](SelectionKind kind) {
                if (kind != SelectionKind::Clipboard || noticed >= 0)
                    return;
                noticed = clock.nsecsElapsed();
                if (xclipDone >= 0)
                    loop.quit();
            });
        QProcess xclip;
        QObject::connect(&xclip, &QProcess::finished, &loop, [&] {
            xclipDone = clock.nsecsElapsed();
            if (noticed >= 0)
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        clock.start();
        xclip.start("/bin/sh",
                    {"-c", QString("printf 'round %1' | xclip -selection clipboard").arg(++round)});
        loop.exec();
        QObject::disconnect(notice);
        if (noticed < 0 || xclipDone < 0) {
            state.SkipWithError("the change was not noticed within ten seconds");
            return;
        }
        noticeSeconds += double(noticed) / 1e9;
        xclipSeconds += double(xclipDone) / 1e9;
        state.SetIterationTime(double(noticed) / 1e9);
    }
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = 1000 * noticeSeconds / iterations;
    state.counters["xclip_ms"] = 1000 * xclipSeconds / iterations;
    state.counters["delay_ms"] = 1000 * (noticeSeconds - xclipSeconds) / iterations;
}
BENCHMARK(BM_ClipboardChangeNoticed)->PAIRED_BENCHMARK_OPTIONS->Iterations(20)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session().application.reset();
    session().desktop.reset();
    return 0;
}
