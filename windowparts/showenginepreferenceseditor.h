#pragma once
// Shows the engine's own options editor over a translation window: the
// window is disabled while the editor's modeless dialog is up and the
// thread's messages go on meanwhile. True when the options changed.

#include "platform/com/dispatch.h"
#include "platform/ui/hwnd.h"

#include <string>

// `extra` goes to the newest editor generation (the quick window's
// dictionary browser); null for none.
bool ShowEnginePreferencesEditor(HWND parent, IDispatch* editor, IDispatch* current,
                                 const std::u16string& title, bool setFeatures, IDispatch* extra);

// While an options editor is up: the windows' hot keys and closing wait.
bool IsEnginePreferencesEditorUp();
