/*
 * Divides the client area: the icon bar lays itself out first and reports its width, and the pane
 * takes the rest.
 */
#include "typing/mainwindowview.h"

#include "typing/iconbar.h"
#include "typing/mainwindow.h"
#include "typing/mainwindoweditview.h"

#include <QPainter>

namespace {

// The bar is as high as any window the pane could need.
constexpr int kIconBarHeight = 1000;

} // namespace

MainWindowView::MainWindowView(MainWindow* window)
    : fPane(new MainWindowEditView(window, this)), fIconBar(new IconBar(window, this)) {
    fPane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Focus given to the client goes on to the pane, where the user types.
    setFocusProxy(fPane);
}

void MainWindowView::Layout() {
    const int barWidth = fIconBar->Layout();
    fIconBar->setGeometry(0, 0, barWidth, kIconBarHeight);
    const QRect client = rect();
    // In a client 20 wide with a bar of 30, the pane gets width 0, not -10.
    fPane->setGeometry(client.left() + barWidth, client.top(),
                       std::max(0, client.width() - barWidth), client.height());
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void MainWindowView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), palette().button());
}
