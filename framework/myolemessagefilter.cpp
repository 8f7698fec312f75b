#include "framework/myolemessagefilter.h"

#include "framework/alerts.h"
#include "framework/localizedtext.h"
#include "platform/win/tickcount.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// The warning alert whose text is its argument.
constexpr int kWarningAlert = 303;
// Repaints dispatched in one go, at most.
constexpr int kMostRounds = 51;

// Counts the repaints delivered while it is installed.
class RepaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::UpdateLater)
            ++count;
        return false;
    }
};

} // namespace

DWORD AppBase::MyOleMessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, INTERFACEINFO*) {
    return SERVERCALL_ISHANDLED;
}

DWORD AppBase::MyOleMessageFilter::RetryRejectedCall(HTASK, DWORD, DWORD) {
    return DWORD(-1); // cancel
}

DWORD AppBase::MyOleMessageFilter::MessagePending(HTASK, DWORD tickCount, DWORD) {
    OnMessagePending();
    if (tickCount >= kPatienceMs)
        OnNotRespondingDialog();
    return PENDINGMSG_WAITDEFPROCESS;
}

bool AppBase::MyOleMessageFilter::OnMessagePending() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    // Repaints arrive as update requests; nothing else is dispatched, so no
    // input reaches the program in the middle of its call.
    RepaintCounter counter;
    application->installEventFilter(&counter);
    for (int round = 0; round < kMostRounds; ++round) {
        int before = counter.count;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        if (counter.count == before)
            break;
    }
    application->removeEventFilter(&counter);
    return counter.count > 0;
}

int AppBase::MyOleMessageFilter::OnNotRespondingDialog() {
    DWORD now = GetTickCount();
    if (lastShown_ != 0 && TickDifference(now, lastShown_) < kPatienceMs)
        return 0;
    lastShown_ = now ? now : 1;
    return ShowAlert(kWarningAlert,
                     ByUILanguage("This action cannot be completed because the other program is "
                                  "busy or not responding. It will be tried again.",
                                  "相手のプログラムが応答しないため、この操作を完了できません。"
                                  "もう一度試みます。"));
}
