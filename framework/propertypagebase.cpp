/*
 * Sets the order of a page's work. On opening and on activation the platform page acts first and
 * UpdateControlStates runs last, so it sees the loaded values.
 */
#include "framework/propertypagebase.h"

#include "framework/uilanguage.h"
#include "platform/ui/resources.h"

PropertyPageBase::PropertyPageBase(int pageId)
    : PropertyPage(ResourceName(pageId, GetUILanguage())) {}

bool PropertyPageBase::OnInitDialog() {
    PropertyPage::OnInitDialog();
    LoadFromPrefs();
    UpdateControlStates();
    return true;
}

void PropertyPageBase::OnOK() {
    SaveToPrefs();
    PropertyPage::OnOK();
}

bool PropertyPageBase::OnSetActive() {
    bool result = PropertyPage::OnSetActive();
    if (reload_)
        LoadFromPrefs();
    UpdateControlStates();
    return result;
}

bool PropertyPageBase::OnKillActive() {
    // Checked before anything is saved, so a refused page leaves the preferences as they were.
    if (!ValidatePage())
        return false;
    bool result = PropertyPage::OnKillActive();
    if (reload_)
        SaveToPrefs();
    return result;
}
