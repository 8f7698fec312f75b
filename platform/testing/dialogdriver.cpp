/*
 * Watches for modal dialogs with a timer and answers them from a queue while the code under test
 * waits inside its dialog's event loop. poll records a new dialog and takes the next answer;
 * respond, queued to run after poll returns, applies that answer and presses the button. The
 * helpers at the end run the event loop for a time or until a condition holds, and work dialogs
 * that need not be modal.
 */
#include "platform/testing/dialogdriver.h"

#include "platform/ui/dialogcontrols.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <memory>

#include <exception>

namespace {

// Marks a dialog as already handled, since the timer finds the same dialog again every 10 ms.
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

DialogDriver::DialogDriver(int patienceMs) : patienceMs_(patienceMs) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

DialogDriver::~DialogDriver() = default;

// Answers are used in the order given, one for each dialog that opens.
void DialogDriver::Answer(DialogAnswer answer) {
    answers_.push_back(std::move(answer));
}

void DialogDriver::poll() {
    // With dialogs nested, this is the innermost one, so a dialog opened by an answer gets its
    // turn while the outer one waits.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialog->property(kSeenProperty).toBool())
        return;
    dialog->setProperty(kSeenProperty, true);
    // Shown again, it is a dialog to answer again.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog] { dialog->setProperty(kSeenProperty, false); });
    SeenDialog seen;
    seen.caption = dialog->windowTitle();
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        int id = GetDlgCtrlID(control);
        // An id of 0 cannot be told apart in the record, and when two controls share an id the
        // first one found is kept.
        if (id == 0 || seen.texts.count(id))
            continue;
        seen.texts[id] = GetWindowText(control);
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable())
            seen.checks[id] = button->isChecked();
    }
    // The dialog is recorded with answered still false, which lets a test tell that it was not
    // expected.
    if (answers_.empty()) {
        seen_.push_back(seen);
        dialog->reject();
        return;
    }
    // Removed from the queue before it runs, so a dialog opened meanwhile takes the following
    // answer and not this one again.
    DialogAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    seen.answered = true;
    seen_.push_back(seen);
    QMetaObject::invokeMethod(
        &context_,
        [dialog = QPointer<QDialog>(dialog), answer, patience = patienceMs_] {
            respond(dialog, answer, patience);
        },
        Qt::QueuedConnection);
}

void DialogDriver::respond(QDialog* dialog, const DialogAnswer& answer, int patienceMs) {
    // Callbacks, event loops and clicks below may close or delete the dialog, so this pointer is
    // tested again after each of them.
    QPointer<QDialog> open(dialog);
    if (!open)
        return;
    const QString caption = open->windowTitle();
    // Records the failure without leaving the test, and rejects the dialog so that the code
    // waiting on it can go on.
    auto cancel = [&](const std::string& why) {
        ADD_FAILURE() << "dialog \"" << caption.toStdString() << "\": " << why;
        if (open)
            open->reject();
    };
    if (answer.before) {
        // An exception must not travel through Qt's event loop, so it becomes a test failure here.
        try {
            answer.before(*open);
        } catch (const std::exception& failure) {
            return cancel(std::string("the answer failed: ") + failure.what());
        }
        // A failed ASSERT only returns from the callback, so it has to be asked for. An earlier
        // fatal failure in the same test counts here too.
        if (testing::Test::HasFatalFailure())
            return cancel("the answer failed");
    }
    // The callback may have closed the dialog itself; that is a complete answer and not a failure.
    if (!open || !open->isVisible())
        return;
    // Set before the picture is taken, so the screenshot shows the boxes as answered.
    for (auto [id, on] : answer.checks)
        CheckDlgButton(open, id, on ? BST_CHECKED : BST_UNCHECKED);
    if (!answer.screenshot.empty())
        pictureWithCaption(*open).save(QString::fromStdString(answer.screenshot), "PNG");
    // Null when the id is missing or belongs to a control that is not a button.
    QPointer<QAbstractButton> button =
        qobject_cast<QAbstractButton*>(GetDlgItem(open, answer.button));
    // Escape answers IDCANCEL in a dialog without a Cancel button too.
    if (!button && answer.button == IDCANCEL)
        return open->reject();
    if (!button)
        return cancel("no button " + std::to_string(answer.button));
    // A dialog may enable its button only once it has looked at what was
    // entered, as a file dialog looks the typed file up.
    if (!RunEventsUntil(
            [&] { return !open || !open->isVisible() || !button || button->isEnabled(); },
            patienceMs))
        return cancel("button " + std::to_string(answer.button) + " stays disabled");
    // The wait also ends when the dialog or the button goes away, and then there is nothing left
    // to press.
    if (!open || !open->isVisible() || !button)
        return;
    // click runs the button's handlers before it returns, so a dialog still visible afterwards was
    // not closed by it.
    button->click();
    if (open && open->isVisible())
        cancel("button " + std::to_string(answer.button) + " left the dialog open");
}

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition comes before the clock: if it already holds, the result is true without
    // running any events, even with a timeout of 0.
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QEventLoop loop;
        // Ends the loop after about 5 ms even when no other event arrives, so the condition and
        // the clock are looked at regularly.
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

void WhenDialogShows(std::function<bool(QDialog&)> matches, std::function<void(QDialog&)> act) {
    // The function schedules itself again through this shared pointer, which keeps it alive after
    // WhenDialogShows has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [matches, act, poll] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget);
                dialog && dialog->isVisible() && matches(*dialog)) {
                act(*dialog);
                // Returns without scheduling another look, so act runs at most once for each call.
                return;
            }
        // There is no time limit: the search repeats every 20 ms until a dialog matches.
        QTimer::singleShot(20, *poll);
    };
    // Even the first look waits for the event loop, so the caller can go on and open the dialog.
    QTimer::singleShot(0, *poll);
}
