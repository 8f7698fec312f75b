#include "editor/document/editorwindows.h"

#include "framework/reportstandardexception.h"

namespace {

EditorWindows* windows = nullptr;

} // namespace

EditorWindows* GetEditorWindows() {
    return windows;
}

void SetEditorWindows(EditorWindows* set) {
    windows = set;
}

void EditorWindows::ReportException() {
    ReportStandardException();
}

void ReportDocumentException() {
    if (windows)
        windows->ReportException();
    else
        ReportStandardException();
}
