#pragma once
// The small always-on-top "translating" window of a macro's long loop: a
// message and a Cancel button that hides the window (without destroying
// it), so that the macro sees the user wants to stop.

#include <QDialog>

#include <string>

class CancelDialog : public QDialog {
public:
    // Dialog 101 (Japanese resources), showing `message`.
    explicit CancelDialog(const QString& message);

    // Topmost, shown and centred in the work area, without being activated.
    void ShowCentred();
    void HideCancelButton();
    bool CancelButtonShown() const;

protected:
    void reject() override { hide(); }
    void accept() override { hide(); }
};
