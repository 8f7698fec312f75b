#include "quickwindow/snstyledwordwrappedinteractor.h"

#include "framework/undoredoitem.h"
#include "quickwindow/snaprapreffile.h"

SnStyledWordWrappedInteractor::SnStyledWordWrappedInteractor(QWidget* parent)
    : TextInteractorWidget(parent) {
    SpecifyTextStore(&fTextStore);
    SetCommandHandler(&fUndo);
    SnapraPrefFile prefs;
    SetSmartCutAndPasteMode(prefs.GetBoolOr("AllowSmartCutAndPaste", true));
    SetDragEnabled(prefs.GetBoolOr("AllowDragAndDropOfText", true));
    SetScrollBarType(v, eScrollBarAsNeeded);
    Commands().OnUpdate(ID_EDIT_UNDO, [this](CmdUI& ui) {
        UpdateUndoRedoItem(ui, GetCommandHandler(), IsEditable(), true);
    });
    Commands().OnUpdate(ID_EDIT_REDO, [this](CmdUI& ui) {
        UpdateUndoRedoItem(ui, GetCommandHandler(), IsEditable(), false);
    });
}

SnStyledWordWrappedInteractor::~SnStyledWordWrappedInteractor() {
    SetCommandHandler(nullptr);
    SpecifyTextStore(nullptr);
}

void SnStyledWordWrappedInteractor::GetLayoutMargins(const RowReference&, int* lhs, int* rhs) {
    *lhs = 0;
    const int width = GetWindowRect().width();
    *rhs = width == 0 ? 1 : width;
}
