#pragma once
// A modal dialog built from a named dialog template, in the manner of the
// class library's dialog: OnInitDialog before it shows, buttons that send
// their ids as commands, OK and Cancel that end it with IDOK and IDCANCEL.

#include "platform/ui/dialogcontrols.h"

#include <QDialog>

#include <functional>
#include <string>

// Makes the template's controls and caption in `widget` and sends the clicks
// of its buttons with ids to `onCommand`; false when there is no template.
bool BuildFromTemplate(QWidget& widget, const std::string& templateName,
                       std::function<void(int id)> onCommand);

class TemplateDialog : public QDialog {
public:
    explicit TemplateDialog(std::string templateName, QWidget* parent = nullptr);

    const std::string& TemplateName() const { return templateName_; }

    // Builds the dialog, initialises it and runs it modally: the id it ended
    // with, -1 when its template does not exist.
    virtual int DoModal();
    // Builds and initialises the dialog without running it, for a dialog
    // that stays open beside its program's other windows (the caller shows
    // it; EndDialog hides it). False when its template does not exist.
    bool Create();
    void EndDialog(int result);
    QWidget* GetDlgItem(int id) const { return ::GetDlgItem(this, id); }

protected:
    // After the controls exist, before OnInitDialog.
    virtual void OnCreate() {}
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // A button was pressed: IDOK and IDCANCEL go to OnOK and OnCancel; any
    // other id is unhandled here (false).
    virtual bool OnCommand(int id);

    // Escape and the close box cancel; accepting is pressing OK.
    void reject() override { OnCommand(IDCANCEL); }
    void accept() override { OnCommand(IDOK); }

private:
    std::string templateName_;
};
