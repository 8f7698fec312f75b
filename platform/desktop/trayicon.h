#pragma once
// A program's icon in the desktop's notification area (a StatusNotifierItem
// host where one runs, else the XEmbed system tray), with its tip; presses
// on it are told with the button and the pointer's place, a second press
// within the double-click time too.

#include <QIcon>
#include <QObject>
#include <QPoint>

#include <memory>

class QSystemTrayIcon;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon();
    ~TrayIcon() override;

    // Shows the icon; false when the desktop has no notification area now
    // (the icon then shows when one appears).
    bool Add(const QIcon& icon, const QString& tip);
    void Remove();
    bool IsShown() const;

signals:
    void pressed(Qt::MouseButton button, QPoint place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isIconWindow(QObject* object) const;

    std::unique_ptr<QSystemTrayIcon> icon_;
};
