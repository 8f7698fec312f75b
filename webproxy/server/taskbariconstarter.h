#pragma once
// Shows the web translator's icon while the proxy runs by running the
// program that shows it (QnPageProxyIcon, beside this one), so that the
// proxy itself never loads the window system's libraries. The icon program
// ends when its input closes, which the proxy's end does too.

#include <QObject>
#include <QProcess>

#include <memory>

class TaskBarIconStarter : public QObject {
public:
    TaskBarIconStarter() = default;
    ~TaskBarIconStarter() override;

    // From any thread: the icon program starts or ends on this object's thread.
    void Show(bool show);

private:
    void show(bool show);

    std::unique_ptr<QProcess> program_;
};
