#pragma once
// The text view of the quick translation window's panes: the text kit's
// word-wrapped, styled interactor with a text store and undo of its own
// (10 levels, 100 commands), the edit commands with undo and redo named in
// the UI language, text wrapped at the view's width, and the two editing
// preferences of the program (smart cut and paste, dragging the selection).

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/led/textinteractorwidget.h"

class SnStyledWordWrappedInteractor : public TextInteractorWidget {
public:
    explicit SnStyledWordWrappedInteractor(QWidget* parent = nullptr);
    ~SnStyledWordWrappedInteractor() override;

    ChunkedArrayTextStore& GetOwnTextStore() { return fTextStore; }
    MultiLevelUndoCommandHandler& GetUndoHandler() { return fUndo; }

protected:
    // Left 0, right the view's width (1 while it has none).
    void GetLayoutMargins(const RowReference& row, int* lhs, int* rhs) override;

private:
    ChunkedArrayTextStore fTextStore;
    MultiLevelUndoCommandHandler fUndo{10, 100};
};
