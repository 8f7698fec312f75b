/*
 * Sets the state and caption of one menu item from the undo handler, with `undo` choosing the
 * direction. The caption is composed as ANSI text and converted back to a QString for the item.
 */
#include "framework/undoredoitem.h"

#include "framework/imecontrol.h"
#include "framework/uilanguage.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/ui/commands.h"
#include "platform/ui/qtext.h"

void UpdateUndoRedoItem(CmdUI& ui, const MultiLevelUndoCommandHandler* handler, bool editable,
                        bool undo) {
    // Without a handler the item keeps the state and text it had.
    if (handler == nullptr) {
        return;
    }
    // A text that is not editable disables the item even when the handler has a command to take
    // back.
    ui.Enable(editable && (undo ? handler->CanUndo() : handler->CanRedo()));
    const std::u16string name = undo ? handler->GetUndoCmdName() : handler->GetRedoCmdName();
    const bool japanese = GetUILanguage() == kUILanguageJapanese;
    const std::string verb = japanese ? AnsiFromQString(undo ? u"元に戻す "_qs : u"繰り返す "_qs)
                                      : (undo ? "&Undo " : "Re&do ");
    const std::string caption =
        ComposeLocalizedCaption(AnsiFromQString(QString::fromStdU16String(name)), verb,
                                undo ? "(&U)" : "(&D)", undo ? "\tCtrl+Z" : "\tCtrl+R");
    ui.SetText(QStringFromAnsi(caption));
}
