#pragma once
// A page of the settings editor's sheet: the sheet hides instead of ending,
// so it asks each page that was shown to apply its values on OK and, on
// Cancel, to take back what it stored already.

#include "framework/propertypagebase.h"

class PreferencesEditorPage : public PropertyPageBase {
public:
    using PropertyPageBase::PropertyPageBase;

    // SaveToPrefs, when the page was shown.
    void ApplyIfCreated();
    // UndoChanges, when the page was shown.
    void UndoIfCreated();

protected:
    // Puts back what the page stored since it was last applied; the base
    // stores nothing before it applies.
    virtual void UndoChanges() {}
};
