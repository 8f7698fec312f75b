/*
 * Keeps one global pointer, which a later set replaces without deleting it.
 */
#include "editor/document/editorwindows.h"

namespace {

EditorWindows* windows = nullptr;

} // namespace

EditorWindows* GetEditorWindows() {
    return windows;
}

void SetEditorWindows(EditorWindows* set) {
    windows = set;
}
