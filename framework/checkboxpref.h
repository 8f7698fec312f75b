#pragma once
// A check box of a dialog bound to a DWORD preference.

#include <string>

class QWidget;
class RegistryInterface;

// Sets the box from the value; a missing value is written as the default
// first, unless `writeDefault` is false (a sheet that may be cancelled).
void LoadCheckBoxFromPref(QWidget* dialog, RegistryInterface& prefs, const std::string& valueName,
                          int checkBoxId, bool defaultValue, bool writeDefault = true);
// Writes 1 or 0 only when it differs from the stored value (or none is stored).
void SaveCheckBoxToPref(QWidget* dialog, RegistryInterface& prefs, const std::string& valueName,
                        int checkBoxId);
