#include "platform/testing/dialogdriver.h"

#include "platform/ui/dialogcontrols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr const char* kSeenProperty = "dialogDriverSeen";

// The dialog as it looks, under a title bar with its caption: the offscreen
// platform draws no window frames.
QImage pictureWithCaption(QDialog& dialog) {
    QPixmap body = dialog.grab();
    QFontMetrics metrics(dialog.font());
    int barHeight = metrics.height() + 10;
    QImage picture(body.width(), body.height() + barHeight, QImage::Format_RGB32);
    picture.fill(QColor(0x3c, 0x5a, 0x8c));
    QPainter painter(&picture);
    painter.setFont(dialog.font());
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, body.width() - 16, barHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     dialog.windowTitle());
    painter.drawPixmap(0, barHeight, body);
    return picture;
}

} // namespace

DialogDriver::DialogDriver() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

DialogDriver::~DialogDriver() = default;

void DialogDriver::Answer(DialogAnswer answer) {
    answers_.push_back(std::move(answer));
}

void DialogDriver::poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialog->property(kSeenProperty).toBool())
        return;
    dialog->setProperty(kSeenProperty, true);
    SeenDialog seen;
    seen.caption = dialog->windowTitle();
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        int id = GetDlgCtrlID(control);
        if (id == 0 || seen.texts.count(id))
            continue;
        seen.texts[id] = GetWindowText(control);
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable())
            seen.checks[id] = button->isChecked();
    }
    if (answers_.empty()) {
        seen_.push_back(seen);
        dialog->reject();
        return;
    }
    DialogAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    if (answer.before)
        answer.before(*dialog);
    for (auto [id, on] : answer.checks)
        CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
    if (!answer.screenshot.empty())
        pictureWithCaption(*dialog).save(QString::fromStdString(answer.screenshot), "PNG");
    seen.answered = true;
    seen_.push_back(seen);
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, answer.button)))
        button->click();
    else
        dialog->reject();
}

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void RunEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
