/*
 * Both calls do nothing for a page that was never created.
 */
#include "settings/preferenceseditorpage.h"

void PreferencesEditorPage::ApplyIfCreated() {
    if (IsCreated())
        SaveToPrefs();
}

void PreferencesEditorPage::UndoIfCreated() {
    if (IsCreated())
        UndoChanges();
}
