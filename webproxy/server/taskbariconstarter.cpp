#include "webproxy/server/taskbariconstarter.h"

#include "platform/win/threadhandover.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

namespace {

// In the icon program's process before it starts: the proxy's sockets (its
// listener, the browsers' connections) are not the icon's to hold open.
void closeProxyDescriptorsOnStart() {
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = 3, last = int(sysconf(_SC_OPEN_MAX)); fd < last; ++fd)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

} // namespace

TaskBarIconStarter::~TaskBarIconStarter() {
    show(false);
}

void TaskBarIconStarter::Show(bool show) {
    QMetaObject::invokeMethod(this, HandedOverCall([this, show] { this->show(show); }),
                              Qt::QueuedConnection);
}

void TaskBarIconStarter::show(bool show) {
    if (show == bool(program_))
        return;
    if (!show) {
        program_->closeWriteChannel();
        if (!program_->waitForFinished(2000))
            program_->kill();
        program_->waitForFinished(1000);
        program_.reset();
        return;
    }
    program_ = std::make_unique<QProcess>();
    // Its output is nobody's concern; its input is the line to the proxy.
    program_->setStandardOutputFile(QProcess::nullDevice());
    program_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_->setChildProcessModifier(closeProxyDescriptorsOnStart);
    program_->start(QCoreApplication::applicationDirPath() + QStringLiteral("/QnPageProxyIcon"),
                    {});
}
