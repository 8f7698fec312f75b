#pragma once
// The alert dialogs: a dialog template whose control texts carry the
// placeholders ^0 and ^1, centred on the desktop; RetitleAlertDlg also fills
// the "%s" of its caption.

#include "platform/ui/hwnd.h"
#include "platform/ui/templatedialog.h"

#include <QString>

#include <string>

constexpr int IDC_ALERT_ICON = 666;
constexpr int IDC_ALERT_TEXT = 667;

// The owner of an alert: the given window, else the main window while it is
// shown, else none.
QWidget* AlertOwner(HWND owner);

class AlertDlgs : public TemplateDialog {
public:
    // The arguments are 8-bit ANSI texts.
    AlertDlgs(std::string templateName, QWidget* owner, std::string argument0,
              std::string argument1);
    AlertDlgs(std::string templateName, QWidget* owner, QString argument0, QString argument1);

protected:
    void OnCreate() override;
    // In every control with text, in child order: the first "^0" becomes
    // argument 0, then the first "^1" argument 1.
    bool OnInitDialog() override;
    // IDNO ends the alert with IDNO.
    bool OnCommand(int id) override;

private:
    void centreOnDesktop();

    QString argument0_;
    QString argument1_;
};

class RetitleAlertDlg : public AlertDlgs {
public:
    RetitleAlertDlg(std::string templateName, QWidget* owner, std::string captionArgument,
                    QString argument0, QString argument1);

protected:
    bool OnInitDialog() override;

private:
    std::string captionArgument_;
};
