#include "webproxy/server/taskbariconstarter.h"

#include "platform/win/threadhandover.h"
#include "webproxy/server/detachedprogram.h"

#include <QCoreApplication>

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
    // The proxy's sockets (its listener, the browsers' connections) are not
    // the icon's to hold open.
    program_->setChildProcessModifier(CloseDescriptorsOnExec);
    program_->start(QCoreApplication::applicationDirPath() + QStringLiteral("/QnPageProxyIcon"),
                    {});
}
