#pragma once
// Stands in for the desktop's viewer of local files while it exists: what
// the code under test opens with the desktop is recorded, nothing starts.

#include <QList>
#include <QObject>
#include <QUrl>

class DesktopViewer : public QObject {
    Q_OBJECT
public:
    DesktopViewer();
    ~DesktopViewer() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);
};
