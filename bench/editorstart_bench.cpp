// The editor's start, from starting its process to its first painted
// window, beside a bare Qt program's that shows an empty main window. Each
// iteration starts one of each; the child ends itself right after its first
// window painted, so the parent's clock measures start to first paint.

#include "bench/pairedbenchmark.h"
#include "editor/ui/translatorassistantapp.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Ends the process once a window has painted.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->isWindow())
            QTimer::singleShot(0, [] { _exit(0); });
        return false;
    }
};

int runEditor(int argc, char** argv) {
    TAAppInfo info;
    TranslatorAssistantApp app(argc, argv);
    TranslatorAssistantApp::setApplicationName(QStringLiteral("QnTwinEdit"));
    FirstPaint watch;
    app.installEventFilter(&watch);
    return app.Run();
}

int runBare(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaint watch;
    app.installEventFilter(&watch);
    QMainWindow window;
    window.resize(520, 400);
    window.show();
    return app.exec();
}

void start(const char* which) {
    ChildProcess child("/proc/self/exe", {"--child", which});
    if (child.wait() != 0)
        std::abort();
}

void BM_EditorStartToFirstPaint(benchmark::State& state) {
    // The first start registers the engine and the document type.
    start("editor");
    RunPaired(
        state, "bare_qmainwindow", [] { start("editor"); }, [] { start("bare"); });
}
BENCHMARK(BM_EditorStartToFirstPaint)->Iterations(10)->PAIRED_BENCHMARK_OPTIONS;

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        return std::strcmp(argv[2], "editor") == 0 ? runEditor(childArgc, argv)
                                                   : runBare(childArgc, argv);
    }
    // The children keep their settings and desktop files to themselves.
    TempDir home("editorstart-bench");
    setenv("QN_REGISTRY_DIR", (home / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
