/*
 * Shows an alert by id and turns each outcome into a button id. The ANSI and UTF-16 entry points
 * convert their arguments to QString and meet in one showAlert, which registers the templates,
 * picks the form for the UI language, runs the dialog modally and gives the focus back.
 * FormatAlertText stands apart: it fills placeholders in a plain string without a dialog.
 */
#include "framework/alerts.h"

#include "framework/alertdlgs.h"
#include "framework/alerttemplates.h"
#include "framework/applicationinfo.h"
#include "framework/uilanguage.h"
#include "platform/ui/beep.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QApplication>
#include <QPointer>

namespace {

// The search resumes behind the inserted text, which keeps a replacement that contains its own
// placeholder from looping: "^0" with "^0^0" gives "^0^0". The placeholder must not be empty.
std::string replaceAll(std::string text, const std::string& placeholder, const std::string& by) {
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + by.size()))
        text.replace(at, placeholder.size(), by);
    return text;
}

std::string alertTitle() {
    ApplicationInfo* info = ApplicationInfo::Get();
    if (!info)
        return {};
    std::string title = info->GetAlertTitle();
    return title.empty() ? info->GetAppName() : title;
}

} // namespace

// The lookup sees registered templates only, so RegisterAlertTemplates has to run before this for
// a Spanish form to be found. English and Japanese names are returned without a lookup.
std::string AlertTemplateName(int id) {
    const LONG language = GetUILanguage();
    std::string name = ResourceName(id, language);
    // Spanish forms exist only where a program carries Spanish texts; the
    // others show the English one.
    if (language > kUILanguageJapanese && !FindDialogTemplate(name))
        return ResourceName(id, kUILanguageEnglish);
    return name;
}

int ShowAlert(int id, const std::string& argument0, const std::string& argument1) {
    return ShowAlertEx(id, nullptr, argument0, argument1);
}

namespace {

int showAlert(int id, HWND owner, const QString& argument0, const QString& argument1) {
    if (id == -1)
        return IDCANCEL;
    // The modal loop runs events that may destroy this widget; the QPointer then turns null and
    // the focus step is skipped.
    QPointer<QWidget> focus = QApplication::focusWidget();
    // Stays -1 when anything below throws, and the last line maps that to IDCANCEL.
    int result = -1;
    try {
        RegisterAlertTemplates();
        RetitleAlertDlg alert(AlertTemplateName(id), AlertOwner(owner), alertTitle(), argument0,
                              argument1);
        result = alert.DoModal();
    } catch (...) {
        MessageBeep(MB_ICONEXCLAMATION);
    }
    // As the platform does, giving a window the focus activates its frame.
    if (focus) {
        focus->window()->activateWindow();
        focus->setFocus();
    }
    return result == -1 ? IDCANCEL : result;
}

} // namespace

int ShowAlertEx(int id, HWND owner, const std::string& argument0, const std::string& argument1) {
    return showAlert(id, owner, QStringFromAnsi(argument0), QStringFromAnsi(argument1));
}

int ShowAlertW(int id, const std::u16string& argument0, const std::u16string& argument1) {
    return ShowAlertExW(id, nullptr, argument0, argument1);
}

int ShowAlertExW(int id, HWND owner, const std::u16string& argument0,
                 const std::u16string& argument1) {
    return showAlert(id, owner, QString::fromStdU16String(argument0),
                     QString::fromStdU16String(argument1));
}

std::string FormatAlertText(const std::string& text, const std::string& a0, const std::string& a1,
                            const std::string& a2, const std::string& a3) {
    // The order matters: "^0!" with "[^1]" and "one" becomes "[^1]!" and then "[one]!", while a
    // "^0" inside a1 stays, since its pass is over.
    std::string result = replaceAll(text, "^0", a0);
    result = replaceAll(result, "^1", a1);
    result = replaceAll(result, "^2", a2);
    return replaceAll(result, "^3", a3);
}
