/*
 * Moves a yes/no preference into a dialog's check box and back, storing it as 1 or 0 and showing a
 * nonzero value as checked.
 */
#include "framework/checkboxpref.h"

#include "framework/registryinterface.h"
#include "platform/ui/dialogcontrols.h"

void LoadCheckBoxFromPref(QWidget* dialog, RegistryInterface& prefs, const std::string& valueName,
                          int checkBoxId, bool defaultValue, bool writeDefault) {
    LONG value = defaultValue ? 1 : 0;
    if (!prefs.GetLong(valueName, value) && writeDefault)
        prefs.SetLong(valueName, value);
    CheckDlgButton(dialog, checkBoxId, value != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void SaveCheckBoxToPref(QWidget* dialog, RegistryInterface& prefs, const std::string& valueName,
                        int checkBoxId) {
    // -1 equals neither 0 nor 1, so if GetLong finds nothing and leaves it untouched, the write
    // below still happens.
    LONG stored = -1;
    prefs.GetLong(valueName, stored);
    LONG now = IsDlgButtonChecked(dialog, checkBoxId) == BST_CHECKED ? 1 : 0;
    if (now != stored)
        prefs.SetLong(valueName, now);
}
