/*
 * Lets the user switch a hot key on and choose its combination. RegisterTemplates supplies the
 * controls, LoadFromPrefs fills them, and SaveToPrefs writes them back. Before the page is left,
 * OnKillActive has CheckHotKey judge the combination. That check touches only the controls, so a
 * refusal leaves the preferences alone. fHotKey is null until LoadFromPrefs has found the control,
 * which is why the other methods test it first.
 */
#include "windowparts/hotkeyoptionspage.h"

#include "framework/alerts.h"
#include "framework/checkboxpref.h"
#include "framework/localizedtext.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/hotkeyctrl.h"
#include "platform/ui/hwnd.h"
#include "platform/ui/resources.h"
#include "windowparts/hotkeyflags.h"
#include "windowparts/hotkeyoptionssheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kQuestionAlert = 310;
// The desktop's id of the trial registration.
constexpr int kTrialHotKeyId = 0x7FFE;

std::u16string textOf(const HotKeyPageSettings::Texts& texts) {
    return ByUILanguageW(texts.english, texts.japanese, texts.spanish);
}

// Picks by index, whatever the current UI language is, because the templates of all three
// languages are registered in one go.
QString languageText(const HotKeyPageSettings::Texts& texts, int language) {
    return QString::fromUtf8(language == 0   ? texts.english
                             : language == 1 ? texts.japanese
                                             : texts.spanish);
}

std::u16string takenText() {
    return ByUILanguageW("Another program already uses this hot key. Choose another combination.",
                         "このホットキーは他のプログラムが使用しています。"
                         "別の組み合わせを指定してください。",
                         "Otro programa ya usa esta tecla de acceso rápido. Elija otra "
                         "combinación.");
}

// Whether the desktop would give us the combination now.
bool desktopGrants(UINT virtualKey, UINT flags) {
    Desktop& desktop = Desktop::Current();
    // The trial is released at once, so nothing stays registered. The answer holds for this moment
    // only: another program may still take the combination later.
    if (!desktop.RegisterHotKey(kTrialHotKeyId, HotKeyFlagsToModifiers(flags), virtualKey))
        return false;
    desktop.UnregisterHotKey(kTrialHotKeyId);
    return true;
}

} // namespace

HotKeyOptionsPage::HotKeyOptionsPage(const HotKeyPageSettings& settings, HotKeyOptionsSheet* sheet)
    : PropertyPageBase(settings.templateId), fSettings(settings), fSheet(sheet) {}

void HotKeyOptionsPage::RegisterTemplates(const HotKeyPageSettings& settings) {
    static const HotKeyPageSettings::Texts title{"Hot Key", "ホットキー", "Tecla de acceso rápido"};
    static const HotKeyPageSettings::Texts mustHoldAlt{
        "Hot keys must include Alt key", "ホットキーには、必ず Altキーを含めてください",
        "Las teclas de acceso rápido deben incluir la tecla Alt"};
    for (int language = 0; language < 3; ++language) {
        const QString use = languageText(settings.useHotKey, language);
        const QString note = languageText(settings.note, language);
        const QString alt = languageText(mustHoldAlt, language);
        // The builder runs later, when a page is made, so it captures its texts by value; this
        // loop's locals are gone by then.
        RegisterDialogTemplate(
            ResourceName(settings.templateId, language),
            {languageText(title, language), [use, note, alt](QWidget& page) {
                 auto* column = new QVBoxLayout(&page);
                 column->addWidget(MakeControl<QCheckBox>(&page, IDC_USE_HOTKEY, use));
                 auto* hotKey = new CHotKeyCtrl(&page);
                 SetDlgCtrlID(hotKey, IDC_HOTKEY);
                 hotKey->setFixedWidth(hotKey->fontMetrics().averageCharWidth() * 24);
                 column->addWidget(hotKey);
                 column->addWidget(new QLabel(alt, &page));
                 auto* remark = new QLabel(note, &page);
                 remark->setWordWrap(true);
                 column->addWidget(remark);
                 column->addStretch(1);
             }});
    }
}

void HotKeyOptionsPage::LoadFromPrefs() {
    std::unique_ptr<RegistryInterface> prefs = fSettings.prefs();
    LoadCheckBoxFromPref(this, *prefs, "UseHotKey", IDC_USE_HOTKEY, fSettings.useHotKeyDefault,
                         false);
    // The combination is loaded once only. A further call reloads the check box but keeps what the
    // user has entered in the control.
    if (fHotKey)
        return;
    fHotKey = dynamic_cast<CHotKeyCtrl*>(GetDlgItem(IDC_HOTKEY));
    if (!fHotKey)
        return;
    const StoredHotKey key = DecodeHotKey(ReadStoredHotKey(*prefs, fSettings.hotKeyDefault));
    fHotKey->SetHotKey(key.virtualKey, key.flags);
}

void HotKeyOptionsPage::UpdateControlStates() {
    // The base goes first, so that the state set here for the hot key control is the one that
    // stays.
    PropertyPageBase::UpdateControlStates();
    if (fHotKey)
        fHotKey->setEnabled(IsDlgButtonChecked(this, IDC_USE_HOTKEY) == BST_CHECKED);
}

bool HotKeyOptionsPage::OnCommand(int id) {
    if (id != IDC_USE_HOTKEY)
        return false;
    UpdateControlStates();
    return true;
}

void HotKeyOptionsPage::turnOff() {
    CheckDlgButton(this, IDC_USE_HOTKEY, BST_UNCHECKED);
    // Called directly, so that greying the control does not depend on a click reaching OnCommand.
    UpdateControlStates();
}

bool HotKeyOptionsPage::CheckHotKey() {
    // With the hot key off, its combination does not matter, and even an empty one passes.
    if (IsDlgButtonChecked(this, IDC_USE_HOTKEY) != BST_CHECKED || !fHotKey)
        return true;
    const HWND owner = HwndOf(window());
    UINT virtualKey = 0;
    UINT flags = 0;
    fHotKey->GetHotKey(virtualKey, flags);
    // A zero key means that the control is empty. Turning the box off lets the next OK pass, with
    // the hot key stored as off.
    if (!virtualKey) {
        ShowAlertExW(kErrorAlert, owner, textOf(fSettings.notSpecified));
        turnOff();
        return false;
    }
    // With Yes, Ctrl+T (flags 0x02) becomes Ctrl+Alt+T (0x06) and the check goes on. With another
    // answer the box is cleared and this attempt is refused.
    if (!(flags & HOTKEYF_ALT)) {
        if (ShowAlertExW(kQuestionAlert, owner, textOf(fSettings.noAlt)) != IDOK) {
            turnOff();
            return false;
        }
        flags |= HOTKEYF_ALT;
        fHotKey->SetHotKey(virtualKey, flags);
    }
    // Comes after Alt has been added, so the trial covers the combination that would be stored. On
    // refusal the box stays checked and the focus moves to the control for another choice.
    if (!desktopGrants(virtualKey, flags)) {
        ShowAlertExW(kErrorAlert, owner, takenText());
        fHotKey->setFocus();
        return false;
    }
    return true;
}

bool HotKeyOptionsPage::OnKillActive() {
    if (!CheckHotKey()) {
        // Nothing is applied; the sheet stays open on this page.
        if (fSheet)
            fSheet->SetHotKeyRefused();
        return false;
    }
    return PropertyPageBase::OnKillActive();
}

void HotKeyOptionsPage::SaveToPrefs() {
    std::unique_ptr<RegistryInterface> prefs = fSettings.prefs();
    SaveCheckBoxToPref(this, *prefs, "UseHotKey", IDC_USE_HOTKEY);
    if (IsDlgButtonChecked(this, IDC_USE_HOTKEY) != BST_CHECKED || !fHotKey)
        return;
    UINT virtualKey = 0;
    UINT flags = 0;
    fHotKey->GetHotKey(virtualKey, flags);
    // Guards the stored state even if saving is reached without CheckHotKey. The box was just
    // saved as on, so the value is set back to 0; the stored combination is not touched.
    if (!virtualKey || !(flags & HOTKEYF_ALT)) {
        // Never a combination without Alt while the hot key is on.
        prefs->SetLong("UseHotKey", 0);
        return;
    }
    // Starting from the default keeps an untouched default out of the preferences. With nothing
    // stored and a default of 0x0651, a control still at 0x0651 writes nothing, while 0x0654 is
    // written.
    LONG stored = LONG(fSettings.hotKeyDefault);
    prefs->GetLong("HotKey", stored);
    const LONG now = LONG(fHotKey->GetHotKeyWord());
    if (now != stored)
        prefs->SetLong("HotKey", now);
}
