/*
 * Shows an alert only while its switch in the program's preferences is on, and lets the alert's
 * check box turn that switch off. The static functions read the switch first and open the dialog
 * only if needed. The dialog then writes the box's state back under the same value name, so the
 * next call finds the user's choice.
 */
#include "framework/posteditedialog.h"

#include "framework/alerts.h"
#include "framework/alerttemplates.h"
#include "framework/applicationinfo.h"
#include "framework/registryinterface.h"
#include "platform/ui/beep.h"

#include <memory>

namespace {

// Null when there is no ApplicationInfo; callers then work with the default and store nothing.
std::unique_ptr<RegistryInterface> programPrefs() {
    ApplicationInfo* info = ApplicationInfo::Get();
    return info ? info->CreatePrefFile() : nullptr;
}

// A value that cannot be read counts as the default.
bool switchedOn(const std::string& valueName, bool defaultValue) {
    bool enabled = defaultValue;
    if (std::unique_ptr<RegistryInterface> prefs = programPrefs())
        prefs->GetBool(valueName, enabled);
    return enabled;
}

} // namespace

PostEditedDialog::PostEditedDialog(int dialogId, int checkBoxId, std::string valueName, Form form,
                                   std::string argument0, std::string argument1)
    : AlertDlgs(AlertTemplateName(dialogId), AlertOwner(nullptr), std::move(argument0),
                std::move(argument1)),
      checkBoxId_(checkBoxId), valueName_(std::move(valueName)), form_(form) {
    RegisterAlertTemplates();
}

bool PostEditedDialog::OnInitDialog() {
    AlertDlgs::OnInitDialog();
    // The dialog comes up only while the switch is on, so a checked box shows the current state.
    CheckDlgButton(this, checkBoxId_, BST_CHECKED);
    return true;
}

void PostEditedDialog::OnOK() {
    // The box is read before the base class handles the button and ends the dialog.
    storeCheckBox();
    AlertDlgs::OnOK();
}

void PostEditedDialog::OnCancel() {
    // Dismissing a notice keeps the stored switch, while in the asking form Cancel is an answer
    // like any other and stores it too.
    if (form_ == Form::Asking)
        storeCheckBox();
    AlertDlgs::OnCancel();
}

void PostEditedDialog::storeCheckBox() {
    // An unchecked box stores 0, which switchedOn reads as off the next time.
    if (std::unique_ptr<RegistryInterface> prefs = programPrefs())
        prefs->SetLong(valueName_, IsDlgButtonChecked(this, checkBoxId_) == BST_CHECKED ? 1 : 0);
}

bool PostEditedDialog::AskIfEnabled(int dialogId, int checkBoxId, const std::string& valueName,
                                    bool defaultValue, const std::string& argument0,
                                    const std::string& argument1) {
    // A question switched off counts as answered with yes, so callers go ahead without a dialog.
    if (!switchedOn(valueName, defaultValue))
        return true;
    PostEditedDialog dialog(dialogId, checkBoxId, valueName, Form::Asking, argument0, argument1);
    return dialog.DoModal() == IDOK;
}

void PostEditedDialog::NotifyIfEnabled(int dialogId, int checkBoxId, const std::string& valueName,
                                       bool defaultValue, const std::string& argument0,
                                       const std::string& argument1) {
    // The beep stands in for the notice, so the event does not pass unmarked.
    if (!switchedOn(valueName, defaultValue)) {
        MessageBeep(MB_OK);
        return;
    }
    PostEditedDialog dialog(dialogId, checkBoxId, valueName, Form::Notice, argument0, argument1);
    dialog.DoModal();
}
