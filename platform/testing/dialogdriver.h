#pragma once
// Answers the modal dialogs that the code under test shows, as a user
// would: each dialog that opens is recorded (caption, the texts and check
// states of its controls by id) and answered with the next scripted answer,
// by pressing the button with that id once the dialog enables it (IDCANCEL
// without such a button: by Escape). A dialog
// without an answer is cancelled, and an answer that leaves its dialog open
// fails the test and cancels it, so that a test fails instead of hanging.

#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QDialog;
class QWidget;

struct DialogAnswer {
    int button;
    // Check boxes to set or clear before pressing.
    std::map<int, bool> checks = {};
    // Where to save a picture of the dialog (PNG) before answering.
    std::string screenshot = {};
    // Anything else a user would do first.
    std::function<void(QDialog&)> before = {};
};

struct SeenDialog {
    QString caption;
    std::map<int, QString> texts;
    std::map<int, bool> checks;
    bool answered = false;
};

class DialogDriver {
public:
    // `patienceMs`: how long an answer waits for its button to be enabled.
    explicit DialogDriver(int patienceMs = 30000);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    void Answer(DialogAnswer answer);
    const std::vector<SeenDialog>& Seen() const { return seen_; }
    size_t Pending() const { return answers_.size(); }

private:
    void poll();
    // Runs outside the timer's call, so that the dialogs the answer opens are
    // answered too.
    static void respond(QDialog* dialog, const DialogAnswer& answer, int patienceMs);

    int patienceMs_;
    QTimer timer_;
    std::deque<DialogAnswer> answers_;
    std::vector<SeenDialog> seen_;
    // Drops the answers still queued when the driver goes.
    QObject context_;
};

// Once a shown dialog that `matches` opens, modeless ones too, `act` works
// it (polled from the event loop while the caller waits).
void WhenDialogShows(std::function<bool(QDialog&)> matches, std::function<void(QDialog&)> act);

// Runs the event loop until `done` holds or `timeoutMs` passes; whether it holds.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the event loop for that long.
void RunEventsFor(int milliseconds);
