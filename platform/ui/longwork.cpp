#include "platform/ui/longwork.h"

#include "platform/ui/framewnd.h"
#include "platform/ui/sharetitle.h"
#include "platform/ui/uiapplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace {

int depth = 0;
LongWork::Steps* currentSteps = nullptr;

} // namespace

// Installed while events are handled: holds the events that would act on
// documents (window messages, calls from other apartments: the program's
// own event types) and refuses closes. Held events are posted again, in
// their order, when the work ends.
class LongWork::HeldEvents : public QObject {
public:
    ~HeldEvents() override {
        for (auto& [receiver, event] : held_) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        }
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
            held_.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
            return true;
        }
        return false;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

LongWork::LongWork(uint64_t whole)
    : outermost_(depth++ == 0), whole_(std::max<uint64_t>(whole, 1)),
      lastPump_(std::chrono::steady_clock::now() - kPumpInterval) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!outermost_ || !app || QThread::currentThread() != app->thread())
        return;
    held_ = std::make_unique<HeldEvents>();
    cursor_.emplace();
    if (UiApplication* ui = UiApplication::Instance(); ui && ui->MainWindow()) {
        window_ = ui->MainWindow();
        // Not what the window shows: a maximised document window's name
        // would stay in the title after the work, and be shown twice.
        auto* frame = dynamic_cast<FrameWnd*>(window_.data());
        title_ = frame ? frame->GetTitle() : window_->windowTitle();
    }
    if (currentSteps) {
        steps_ = currentSteps;
        fromPercent_ = steps_->from_;
        toPercent_ = steps_->to_;
        // What shows now is the share an earlier step left.
        if (steps_->window_ && steps_->window_ == window_)
            title_ = steps_->title_;
    }
}

LongWork::~LongWork() {
    --depth;
    if (!held_)
        return;
    if (window_ && shownPercent_ >= 0) {
        if (steps_) {
            // The next step goes on from this share.
            steps_->window_ = window_;
            steps_->title_ = title_;
        } else {
            window_->setWindowTitle(title_);
        }
    }
    // Held events go back into the queue, and idle work resumes after them.
    held_.reset();
    if (UiApplication* app = UiApplication::Instance())
        app->KickIdle();
}

bool LongWork::Running() {
    return depth > 0;
}

LongWork::Steps::Steps() {
    if (!currentSteps)
        currentSteps = this;
}

LongWork::Steps::~Steps() {
    if (currentSteps != this)
        return;
    currentSteps = nullptr;
    if (window_)
        window_->setWindowTitle(title_);
}

void LongWork::Steps::Next(int percent) {
    from_ = to_;
    to_ = std::clamp(percent, from_, 100);
}

void LongWork::Advance(uint64_t units) {
    if (!held_)
        return;
    done_ = std::min(whole_, done_ + units);
    ShowShare();
    if (std::chrono::steady_clock::now() - lastPump_ >= kPumpInterval)
        Pump();
}

void LongWork::ShowShare() {
    const int percent = fromPercent_ + int(done_ * uint64_t(toPercent_ - fromPercent_) / whole_);
    // A window not shown yet (a workspace opened from the command line) has
    // no title to show; and a document window maximised in it meanwhile
    // would keep the share as the program's title for good, since Qt follows
    // the title for it only while the window shows.
    if (percent == shownPercent_ || !window_ || !window_->isVisible())
        return;
    shownPercent_ = percent;
    window_->setWindowTitle(TitleWithShare(percent, title_));
}

void LongWork::Pump() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(held_.get());
    QCoreApplication::processEvents();
    app->removeEventFilter(held_.get());
    lastPump_ = std::chrono::steady_clock::now();
}

void LongWork::RunAside(const std::function<void(const Progress& advance)>& work) {
    if (!held_) {
        work([this](uint64_t units) { Advance(units); });
        return;
    }
    std::atomic<uint64_t> done{0};
    std::atomic<bool> ended{false};
    std::exception_ptr failure;
    QCoreApplication* app = QCoreApplication::instance();
    std::thread aside([&] {
        try {
            work([&done](uint64_t units) { done += units; });
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
        // Wakes the loop below, which may be waiting for events.
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
    });
    // The share shown follows the work even while no event comes.
    QTimer ticks;
    ticks.start(int(kPumpInterval.count()));
    uint64_t shown = 0;
    app->installEventFilter(held_.get());
    while (!ended) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const uint64_t now = done;
        done_ = std::min(whole_, done_ + (now - shown));
        shown = now;
        ShowShare();
    }
    app->removeEventFilter(held_.get());
    aside.join();
    lastPump_ = std::chrono::steady_clock::now();
    if (failure)
        std::rethrow_exception(failure);
}
