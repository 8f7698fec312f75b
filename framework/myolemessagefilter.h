#pragma once
// The patient message filter of the user-interface thread: while an outgoing
// COM call waits, the windows keep painting, and a server that has not
// answered for a minute is reported at most once a minute.

#include "framework/appbase.h"
#include "platform/com/comobject.h"
#include "platform/com/messagefilter.h"

class AppBase::MyOleMessageFilter : public ComObject<IMessageFilter> {
public:
    // Both the retry interval and the delay before the not-responding dialog.
    static constexpr DWORD kPatienceMs = 60000;

    DWORD HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                             INTERFACEINFO* interfaceInfo) override;
    DWORD RetryRejectedCall(HTASK callee, DWORD tickCount, DWORD rejectType) override;
    // Paints; after kPatienceMs of waiting, OnNotRespondingDialog.
    DWORD MessagePending(HTASK callee, DWORD tickCount, DWORD pendingType) override;

    // Dispatches the windows' pending repaints; whether there were any.
    bool OnMessagePending();
    // 0 without showing anything when the dialog was let through less than
    // kPatienceMs ago; else the answer of the not-responding dialog.
    int OnNotRespondingDialog();

private:
    DWORD lastShown_ = 0;
};
