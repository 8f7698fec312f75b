#pragma once
// The cancel dialog object of macros: a modeless "translating" window with
// a Cancel button, the question whether it is still up, and a message pump.

#include "addinhelper/canceldialog.h"
#include "addinhelper/vbahelperinterfaces.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"

#include <QPointer>

#include <string>

class VBAHelper : public DispatchObjectOf<IVBAHelper2, ISupportErrorInfo> {
public:
    VBAHelper() = default;
    ~VBAHelper() override;

    HRESULT ShowCancelDialog(BSTR title) override;
    HRESULT get_bCancel(LONG* shown) override;
    HRESULT HideCancelDialog() override;
    HRESULT ShowCancelDialogNoCancel(BSTR title) override;
    HRESULT DoEvents() override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // The window, for tests; null when none exists.
    CancelDialog* Dialog() const { return dialog_.data(); }

private:
    // Steps 1 to 3 of both Show methods; false when no window can be made.
    bool ShowDialog(BSTR title);

    QPointer<CancelDialog> dialog_;
    QString message_;
};
