#pragma once
// Warnings and notices that the user may switch off: the "ask before" check
// box of the alert is kept as a REG_DWORD of the program's preference file
// (1 = ask). The asking form stores it when the user answers either way, the
// notice form when the user presses OK.

#include "framework/alertdlgs.h"

class PostEditedDialog : public AlertDlgs {
public:
    enum class Form { Asking, Notice };
    PostEditedDialog(int dialogId, int checkBoxId, std::string valueName, Form form,
                     std::string argument0, std::string argument1);

    // True means go ahead: at once when the question is switched off, else
    // when the user pressed OK (or Yes, or Recheck).
    static bool AskIfEnabled(int dialogId, int checkBoxId, const std::string& valueName,
                             bool defaultValue, const std::string& argument0,
                             const std::string& argument1);
    // Only beeps when the notice is switched off.
    static void NotifyIfEnabled(int dialogId, int checkBoxId, const std::string& valueName,
                                bool defaultValue, const std::string& argument0,
                                const std::string& argument1);

protected:
    // The check box starts checked.
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void storeCheckBox();

    int checkBoxId_;
    std::string valueName_;
    Form form_;
};
