/*
 * Turns the engine's error reports into alerts without holding up its call. LogError filters and
 * words a report on the calling thread, then queues a closure that shows it. The first closure
 * posts a drain to the thread of the application object, and that drain shows what is queued until
 * nothing is left. The queue is shared by all sinks of the process, and its mutex is not held
 * while an alert is up.
 */
#include "windowparts/errorloggingalerter.h"

#include "framework/alerts.h"
#include "framework/engineerrortext.h"
#include "platform/com/comptr.h"
#include "platform/ui/windowops.h"
#include "platform/win/threadhandover.h"

#include <QCoreApplication>

#include <deque>
#include <functional>
#include <mutex>

namespace {

// The reports waiting for the user-interface thread. One drain shows them
// in turn; a report that arrives while an alert is up waits for it.
class PendingReports {
public:
    void Add(std::function<void()> show) {
        std::lock_guard guard(mutex_);
        pending_.push_back(std::move(show));
        // A drain already posted or running will reach this report: it clears the flag only under
        // this lock and with the queue empty.
        if (scheduled_)
            return;
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application object there is no thread to post to. The reports are dropped and
        // scheduled_ stays false, so a later Add tries again.
        if (!app) {
            pending_.clear();
            return;
        }
        scheduled_ = true;
        QMetaObject::invokeMethod(app, HandedOverCall([this] { drain(); }), Qt::QueuedConnection);
    }

private:
    void drain() {
        for (;;) {
            // Lives outside the locked block, so the closure runs and is destroyed with the mutex
            // free. A report logged while the alert is up can then be added.
            std::function<void()> show;
            {
                std::lock_guard guard(mutex_);
                if (pending_.empty()) {
                    scheduled_ = false;
                    return;
                }
                show = std::move(pending_.front());
                pending_.pop_front();
            }
            try {
                show();
            } catch (...) {
                // A report that cannot be shown is dropped; the others go on.
            }
        }
    }

    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    bool scheduled_ = false;
};

PendingReports& pendingReports() {
    // Never deleted, so a drain that runs late during exit still finds the queue.
    static PendingReports* reports = new PendingReports;
    return *reports;
}

} // namespace

HRESULT SimpleErrorLoggingAlerter::LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2,
                                            VARIANT a3, VARIANT a4, BSTR summary) {
    try {
        if (!ShouldReport(severity, code))
            return S_OK;
        // Worded before returning, as the arguments belong to the engine and need not outlive the
        // call.
        std::u16string message = FormatReport(severity, code, a1, a2, a3, a4, summary);
        // The reference held by the closure keeps the sink alive until its report has been shown,
        // even if the engine releases it first.
        ComPtr<SimpleErrorLoggingAlerter> self(this);
        pendingReports().Add([self, message] { self->Report(message); });
    } catch (...) {
        // The engine hears of nothing.
    }
    return S_OK;
}

void SimpleErrorLoggingAlerter::Report(const std::u16string& message) {
    ShowAlertExW(kErrorAlert, IsWindow(owner_) ? owner_ : nullptr, message);
}

bool SimpleErrorLoggingAlerter::ShouldReport(LONG severity, LONG) {
    return severity > 1;
}

std::u16string SimpleErrorLoggingAlerter::FormatReport(LONG, LONG code, const VARIANT& a1,
                                                       const VARIANT& a2, const VARIANT& a3,
                                                       const VARIANT& a4, BSTR summary) {
    return FormatEngineErrorW(code, a1, a2, a3, a4, summary);
}

void ErrorLoggingAlerter::Report(const std::u16string& message) {
    ShowAlertW(kErrorAlert, message);
}

bool ErrorLoggingAlerter::ShouldReport(LONG severity, LONG) {
    // Differs from the base at both ends: severity 0 is shown here and not there, severity 2 the
    // other way round.
    return severity != 1 && severity != 2;
}
