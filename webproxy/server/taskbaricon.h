#pragma once
// The web translator's icon in the desktop's notification area while the
// proxy runs. Clicking it does nothing.

#include <QObject>
#include <QSystemTrayIcon>

class TaskBarIcon : public QObject {
public:
    TaskBarIcon();
    // From any thread: the icon shows or goes on the user-interface thread.
    void Show(bool show);
    bool IsShown() const { return icon_.isVisible(); }

private:
    QSystemTrayIcon icon_;
};
