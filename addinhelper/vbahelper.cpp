/*
 * Runs one modeless dialog, made by the first Show call and reused until HideCancelDialog or the
 * destructor deletes it. dialog_ is a QPointer that clears itself on deletion, so methods can test
 * it to learn whether a window exists. message_ outlives the window, so an empty title brings back
 * the last text even in a new one.
 */
#include "addinhelper/vbahelper.h"

#include "addinhelper/xlatehelperinterfaces.h"
#include "platform/com/combstr.h"
#include "platform/ui/dialogcontrols.h"

#include <QApplication>

VBAHelper::~VBAHelper() {
    delete dialog_.data();
}

HRESULT VBAHelper::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<IXlateHelper>(riid);
}

bool VBAHelper::ShowDialog(BSTR title) {
    const ComBstr text(ComBstr(title).view());
    if (text.length() > 0)
        message_ = QString::fromStdU16String(text.str());
    // Widgets need a QApplication; without one both Show methods answer S_FALSE.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    if (!dialog_) {
        dialog_ = new CancelDialog(message_);
    } else {
        // A new text shows at once, on the window that is up or shown again.
        SetWindowText(GetDlgItem(dialog_.data(), 201), message_);
    }
    dialog_->ShowCentred();
    return true;
}

HRESULT VBAHelper::ShowCancelDialog(BSTR title) {
    if (!ShowDialog(title))
        return S_FALSE;
    // ShowCancelDialogNoCancel may have hidden the button on the reused window.
    if (QWidget* button = GetDlgItem(dialog_.data(), IDCANCEL))
        button->show();
    return S_OK;
}

HRESULT VBAHelper::ShowCancelDialogNoCancel(BSTR title) {
    if (!ShowDialog(title))
        return S_FALSE;
    dialog_->HideCancelButton();
    return S_OK;
}

HRESULT VBAHelper::get_bCancel(LONG* shown) {
    if (!shown)
        return E_POINTER;
    *shown = dialog_ && dialog_->isVisible() ? 1 : 0;
    return S_OK;
}

HRESULT VBAHelper::HideCancelDialog() {
    delete dialog_.data();
    return S_OK;
}

HRESULT VBAHelper::DoEvents() {
    if (dialog_)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return S_OK;
}
