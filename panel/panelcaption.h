#pragma once
// The panel's small caption, drawn by the panel itself: its title and a
// close box. Dragging it moves the panel, kept inside the desktop's work
// area; a double click, a right click and the close box are the panel's to
// handle.

#include <QPoint>
#include <QWidget>

#include <functional>

class QLabel;

class PanelCaption : public QWidget {
public:
    explicit PanelCaption(const QString& title, QWidget* parent);

    std::function<void()> onDoubleClick;
    std::function<void(QPoint screenPoint)> onContextMenu;
    std::function<void()> onClose;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint grab_;
    bool dragging_ = false;
};

// The window's frame moved to `topLeft`, shifted back inside the work area
// on any side it would leave.
QPoint KeptInWorkArea(const QWidget& window, QPoint topLeft);
