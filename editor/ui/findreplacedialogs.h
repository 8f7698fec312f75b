#pragma once
// The Find and Replace dialogs. Their text fields are Led edit fields in
// the pane's font at 9 points; the check box says where wrapping is off.
// They know the pane only as a find target, so any text window can use
// them.

#include "editor/ui/findreplacesettings.h"
#include "platform/led/textfont.h"
#include "platform/ui/templatedialog.h"

#include <string>

class EditText_Led;
class FindReplaceCommands;

class FindReplaceDialogBase : public TemplateDialog {
public:
    // The find text and switches as the dialog last took them.
    const FindSettings& GetFindSettings() const { return fSettings; }

protected:
    FindReplaceDialogBase(int templateId, FindSettings settings, TextFont paneFont,
                          QWidget* parent);

    // Puts the fields in place, fills them and gives the find field the
    // focus.
    bool OnInitDialog() override;
    // The find text and the wrap switch of the controls.
    const FindSettings& TakeFindSettings();
    std::u16string GetFieldText(int id) const;
    bool FindTextIsEmpty() const;
    // Enables the buttons that need a find text.
    virtual void UpdateButtons() = 0;
    bool event(QEvent* event) override;

private:
    EditText_Led* PlaceTextField(int id, const std::u16string& text);

    FindSettings fSettings;
    TextFont fFieldFont;
};

class FindDialog : public FindReplaceDialogBase {
public:
    FindDialog(FindSettings settings, TextFont paneFont, QWidget* parent = nullptr);

protected:
    // Find: ends with IDOK unless the find text is empty.
    void OnOK() override;
    void UpdateButtons() override;
};

class ReplaceDialog : public FindReplaceDialogBase {
public:
    // The replacement starts empty; the buttons act on `commands`' pane
    // while the dialog is open.
    ReplaceDialog(FindReplaceCommands& commands, FindSettings settings, TextFont paneFont,
                  QWidget* parent = nullptr);

protected:
    bool OnCommand(int id) override;
    void UpdateButtons() override;

private:
    FindReplaceCommands& fCommands;
};
