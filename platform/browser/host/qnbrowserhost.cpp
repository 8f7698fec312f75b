// The browser host: the native messaging host the extension starts. It
// reads the extension's messages on standard input and answers on standard
// output; the add-ins it loads run inside it. "-RegServer" and
// "-UnregServer" install and remove the manifest through which the user's
// Chromium finds it.

#include "platform/browser/host/browserhost.h"
#include "platform/browser/host/browserprotocol.h"
#include "platform/browser/host/hostmanifest.h"
#include "platform/com/apartment.h"
#include "platform/ui/uiapplication.h"

#include <QSocketNotifier>
#include <QString>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string programPath() {
    char path[4096] = {};
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

// The switch an argument names ("-RegServer", "/regserver"), or empty.
QString switchOf(const char* argument) {
    if (argument[0] != '-' && argument[0] != '/')
        return {};
    return QString::fromLocal8Bit(argument + 1).toLower();
}

// The protocol's pipes get descriptors of their own, so that nothing the
// host or a library prints reaches the browser, and that programs the host
// starts (COM servers) do not hold the pipes open.
void takeProtocolPipes(int& in, int& out) {
    in = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    dup2(nothing, STDIN_FILENO);
    close(nothing);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

int terminationPipe[2] = {-1, -1};

void onTermination(int) {
    const char byte = 1;
    (void)!write(terminationPipe[1], &byte, 1);
}

// The browser asks its hosts to end (SIGTERM) as it closes: the host ends
// as when the browser's side of the connection goes, letting go of every
// band first, so that the servers they use end with it.
void endOnTermination(QCoreApplication& application) {
    if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application,
                     [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QString name = switchOf(argv[i]);
        if (name == "regserver")
            return InstallHostManifest(UserManifestFolder(), programPath()) ? 0 : 1;
        if (name == "unregserver")
            return RemoveHostManifest(UserManifestFolder()) ? 0 : 1;
    }
    // Chromium names the extension that connects; only ours may.
    if (argc < 2 || BrowserProtocol::Instance().extensionOrigin() != argv[1]) {
        std::fprintf(stderr, "browser host: started by %s, not by its extension\n",
                     argc < 2 ? "nobody" : argv[1]);
        return 2;
    }
    int in = -1, out = -1;
    takeProtocolPipes(in, out);
    std::signal(SIGPIPE, SIG_IGN);
    // The host shows no window of its own: the browser shows its toolbar and menus.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UiApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    endOnTermination(application);
    CoInitialize(nullptr);
    int exitCode = 0;
    {
        ExtensionPort port(in, out);
        BrowserHost host(port);
        host.Start([] { QCoreApplication::quit(); });
        exitCode = application.exec();
    }
    CoUninitialize();
    return exitCode;
}
