#pragma once
// The options sheet of a translation window that shows the hot key page:
// OK applies nothing while the page refuses its combination, and Cancel
// leaves the preferences as they were.

#include "framework/propertysheetbase.h"

class HotKeyOptionsSheet : public PropertySheetBase {
public:
    HotKeyOptionsSheet(const QString& caption, QWidget* parent);

    // The hot key page refused the combination at the last OK.
    void SetHotKeyRefused() { fHotKeyRefused = true; }
    bool IsHotKeyRefused() const { return fHotKeyRefused; }

protected:
    // As wide and high as its largest page, built or not yet.
    bool OnInitDialog() override;
    bool OnCommand(int id) override;

private:
    bool fHotKeyRefused = false;
};
