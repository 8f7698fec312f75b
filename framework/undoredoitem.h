#pragma once
// The Undo and Redo items of an edit menu: enabled when the text can be
// undone (redone), and named after the command they take back, in the word
// order of the UI language ("&Undo Typing\tCtrl+Z", "入力を元に戻す(&U)").

class CmdUI;
class MultiLevelUndoCommandHandler;

void UpdateUndoRedoItem(CmdUI& ui, const MultiLevelUndoCommandHandler* handler, bool editable,
                        bool undo);
