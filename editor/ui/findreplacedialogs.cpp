/*
 * Runs the Find and Replace dialogs on top of registered templates. On opening, the base class
 * swaps the template's placeholders for Led edit fields, and from then on a change in a field
 * leads through event to UpdateButtons. The controls hold the live state, while fSettings changes
 * only when TakeFindSettings copies them. FindDialog takes the settings and closes, leaving the
 * search to its caller; ReplaceDialog stays open, saves them and calls the commands directly.
 */
#include "editor/ui/findreplacedialogs.h"

#include "editor/ui/findreplacecommands.h"
#include "editor/ui/findreplacedialogtemplates.h"
#include "framework/controlnotification.h"
#include "framework/edittext_led.h"
#include "framework/uilanguage.h"
#include "platform/ui/resources.h"
#include "platform/ui/windowmessage.h"

#include <QLayout>
#include <QPushButton>

namespace {

constexpr double kFieldPointSize = 9;

// Runs while the base class is being constructed, so the templates are registered before
// TemplateDialog is given the name.
std::string TemplateNameFor(int templateId) {
    RegisterFindReplaceTemplates();
    return ResourceName(templateId, GetUILanguage());
}

void EnableButton(QWidget* dialog, int id, bool on) {
    if (QWidget* button = GetDlgItem(dialog, id)) {
        button->setEnabled(on);
    }
}

} // namespace

FindReplaceDialogBase::FindReplaceDialogBase(int templateId, FindSettings settings,
                                             TextFont paneFont, QWidget* parent)
    : TemplateDialog(TemplateNameFor(templateId), parent), fSettings(std::move(settings)),
      fFieldFont(std::move(paneFont)) {
    // Only the size is overridden; the rest of the pane's font is kept.
    fFieldFont.pointSize = kFieldPointSize;
}

// Returns null when the template has no control with this id, as with the replacement field in the
// Find dialog.
EditText_Led* FindReplaceDialogBase::PlaceTextField(int id, const std::u16string& text) {
    QWidget* placeholder = GetDlgItem(id);
    if (placeholder == nullptr) {
        return nullptr;
    }
    auto* field = new EditText_Led(true, placeholder->parentWidget());
    // The field takes over the placeholder's id, which is how GetFieldText finds it later.
    SetDlgCtrlID(field, id);
    field->SetDefaultFont(fFieldFont);
    field->setMinimumSize(placeholder->minimumSize());
    field->setFixedHeight(placeholder->sizeHint().height() + 4);
    field->setGeometry(placeholder->geometry());
    if (QLayout* layout = this->layout()) {
        // replaceWidget hands back the old layout item, which the caller has to delete. The
        // placeholder widget is not deleted with it, so it goes separately, after its sizes have
        // been read.
        delete layout->replaceWidget(placeholder, field);
    }
    delete placeholder;
    field->SetText(text);
    // Selecting everything lets the first typed character replace the remembered text.
    field->SetSelection(0, field->GetLength());
    return field;
}

bool FindReplaceDialogBase::OnInitDialog() {
    EditText_Led* find = PlaceTextField(IDC_FIND_TEXT, fSettings.text);
    PlaceTextField(IDC_REPLACE_TEXT, u"");
    // The check box is the reverse of the setting: checked means no wrapping.
    CheckDlgButton(this, IDC_STOP_AT_END, fSettings.wrapAtEnd ? BST_UNCHECKED : BST_CHECKED);
    // Replace has IDC_FIND_NEXT and gets that as its default button; Find lacks it and falls back
    // to IDOK.
    if (auto* findButton = qobject_cast<QPushButton*>(
            GetDlgItem(GetDlgItem(IDC_FIND_NEXT) ? IDC_FIND_NEXT : IDOK))) {
        findButton->setDefault(true);
    }
    UpdateButtons();
    if (find != nullptr) {
        find->setFocus();
    }
    return true;
}

std::u16string FindReplaceDialogBase::GetFieldText(int id) const {
    // A missing control, or one that is not a Led field, reads as empty text, which leaves the
    // find buttons disabled.
    auto* field = dynamic_cast<EditText_Led*>(GetDlgItem(id));
    return field ? field->GetWholeText() : std::u16string();
}

bool FindReplaceDialogBase::FindTextIsEmpty() const {
    return GetFieldText(IDC_FIND_TEXT).empty();
}

const FindSettings& FindReplaceDialogBase::TakeFindSettings() {
    fSettings.text = GetFieldText(IDC_FIND_TEXT);
    fSettings.wrapAtEnd = IsDlgButtonChecked(this, IDC_STOP_AT_END) != BST_CHECKED;
    return fSettings;
}

bool FindReplaceDialogBase::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::Type()) {
        const auto& message = static_cast<const WindowMessageEvent&>(*event);
        // The high word of wParam holds the notification code. The control id is not looked at, so
        // typing in the replacement field refreshes the buttons too.
        if (message.message() == WM_COMMAND && HIWORD(DWORD(message.wParam())) == EN_CHANGE) {
            UpdateButtons();
            return true;
        }
    }
    return TemplateDialog::event(event);
}

FindDialog::FindDialog(FindSettings settings, TextFont paneFont, QWidget* parent)
    : FindReplaceDialogBase(IDD_FIND, std::move(settings), std::move(paneFont), parent) {}

void FindDialog::OnOK() {
    // Keeps the dialog open on an empty text even if OnOK is reached without the disabled button.
    if (FindTextIsEmpty()) {
        return;
    }
    TakeFindSettings();
    EndDialog(IDOK);
}

void FindDialog::UpdateButtons() {
    EnableButton(this, IDOK, !FindTextIsEmpty());
}

ReplaceDialog::ReplaceDialog(FindReplaceCommands& commands, FindSettings settings,
                             TextFont paneFont, QWidget* parent)
    : FindReplaceDialogBase(IDD_REPLACE, std::move(settings), std::move(paneFont), parent),
      fCommands(commands) {}

bool ReplaceDialog::OnCommand(int id) {
    switch (id) {
    case IDC_FIND_NEXT: {
        // Saved first because FindAgain loads its settings from the preference file, not from the
        // dialog.
        SaveFindSettings(TakeFindSettings());
        // FindAgain does not test for an empty text, whereas Replace and ReplaceAll return early
        // on one by themselves.
        if (!GetFindSettings().text.empty()) {
            fCommands.FindAgain();
        }
        return true;
    }
    case IDC_REPLACE_ONE:
        SaveFindSettings(TakeFindSettings());
        fCommands.Replace(GetFindSettings(), GetFieldText(IDC_REPLACE_TEXT));
        return true;
    case IDC_REPLACE_ALL:
        SaveFindSettings(TakeFindSettings());
        fCommands.ReplaceAll(GetFindSettings(), GetFieldText(IDC_REPLACE_TEXT));
        return true;
    default:
        return FindReplaceDialogBase::OnCommand(id);
    }
}

void ReplaceDialog::UpdateButtons() {
    const bool canFind = !FindTextIsEmpty();
    for (int id : {IDC_FIND_NEXT, IDC_REPLACE_ONE, IDC_REPLACE_ALL}) {
        EnableButton(this, id, canFind);
    }
}
