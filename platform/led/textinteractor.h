#pragma once
// The editing side of the text kit over a word-wrapped imager: the
// selection and the caret, typing (grouped for undo until a pause or a caret
// move), moving and extending by character, word, row, window and text,
// cut, copy, paste, clear, undo and redo with their command ids and
// update-UI, smart cut and paste, clicks and drags, and what the window
// that shows it must do (refresh, scroll bars, beep). A window adapter
// (textinteractorwidget.h) turns a Qt widget's events into these operations.

#include "platform/led/command.h"
#include "platform/led/flavorpackageexternalizer.h"
#include "platform/led/flavorpackageinternalizer.h"
#include "platform/led/wordwrappedtextimager.h"
#include "platform/ui/commands.h"
#include "platform/win/wintypes.h"

#include <memory>
#include <string>
#include <string_view>

class MultiLevelUndoCommandHandler;

// The edit commands of the menus.
constexpr UINT ID_EDIT_CLEAR = 57632;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;

class TextInteractor : public WordWrappedTextImager, public CommandTarget {
public:
    enum CursorMovementDirection { eCursorBack, eCursorForward, eCursorToStart, eCursorToEnd };
    enum CursorMovementUnit {
        eCursorByChar,
        eCursorByWord,
        eCursorByRow,
        eCursorByLine,
        eCursorByWindow,
        eCursorByBuffer
    };
    enum CursorMovementAction { eCursorDestroying, eCursorMoving, eCursorExtendingSelection };
    enum VHSelect { v = 0, h = 1 };
    enum ScrollBarType { eScrollBarNever, eScrollBarAsNeeded, eScrollBarAlways };

    // Typing after a pause this long starts a new undo step.
    static constexpr DWORD kTypingPauseMilliseconds = 1000;

    TextInteractor();
    ~TextInteractor() override;

    // Undo: none records nothing.
    MultiLevelUndoCommandHandler* GetCommandHandler() const { return fCommandHandler; }
    void SetCommandHandler(MultiLevelUndoCommandHandler* handler) { fCommandHandler = handler; }
    void BreakInGroupedCommands();

    // A space is added or removed with whole words pasted or cut.
    bool GetSmartCutAndPasteMode() const { return fSmartCutAndPaste; }
    void SetSmartCutAndPasteMode(bool on) { fSmartCutAndPaste = on; }

    // Editable: the user may change the text (not read-only, not disabled).
    virtual bool IsEditable() const { return true; }

    // The selection as the user makes it: the anchor stays where the
    // selection began when it is extended.
    void SetSelection(size_t start, size_t end) override;
    size_t GetSelectionAnchor() const {
        return fAnchorAtEnd ? GetSelectionEnd() : GetSelectionStart();
    }

    // Typing.
    virtual void OnTypedNormalCharacter(char16_t theChar, bool optionPressed, bool shiftPressed,
                                        bool commandPressed, bool controlPressed,
                                        bool altKeyPressed);
    // Puts typed text in place of the selection, as one undo step with the
    // typing before it unless the user paused or moved the caret.
    virtual void InsertTypedText(std::u16string_view text);
    virtual void DoSingleCharCursorEdit(CursorMovementDirection direction, CursorMovementUnit unit,
                                        CursorMovementAction action,
                                        UpdateMode mode = eDefaultUpdate);
    // Replaces the selection, recorded for undo under `commandName`, leaves
    // the caret after the new text and shows it.
    void InteractiveReplace(std::u16string_view text, std::u16string_view commandName,
                            UpdateMode mode = eDefaultUpdate);
    // The bad-input reaction: a beep.
    virtual void OnBadUserInput();

    // Commands.
    virtual void OnCutCommand();
    virtual void OnCopyCommand();
    virtual void OnPasteCommand();
    virtual void OnClearCommand();
    virtual void OnUndoCommand();
    virtual void OnRedoCommand();
    virtual void OnSelectAllCommand();
    // Around writing the clipboard: false from _Before stops the copy.
    virtual bool OnCopyCommand_Before() { return true; }
    virtual void OnCopyCommand_After() {}
    virtual bool OnPasteCommand_Before() { return true; }
    virtual void OnPasteCommand_After() {}
    // The clipboard holds text this interactor can take.
    virtual bool ShouldEnablePasteCommand();
    // The interactor's own map first, then the kit's edit commands.
    bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) override;

    // Clipboard and drag-and-drop forms.
    virtual std::unique_ptr<FlavorPackageInternalizer> MakeDefaultInternalizer();
    virtual std::unique_ptr<FlavorPackageExternalizer> MakeDefaultExternalizer();
    // Takes in what a package offers in place of [from, to), recorded
    // under `commandName`; false (and a beep) when it offers no text.
    virtual bool InternalizeBestFlavor(const ReaderFlavorPackage& package, size_t from, size_t to,
                                       std::u16string_view commandName);
    void ExternalizeFlavors(WriterFlavorPackage& package, size_t from, size_t to);
    // Moves the selected text to `position` in one undo step (a drag inside
    // the view).
    void MoveSelectionTo(size_t position);

    // Mouse.
    virtual void ProcessSimpleClick(const QPoint& point, unsigned clickCount, bool extendSelection);
    // The mouse moved with the button down since the last click.
    void WhileSimpleMouseTracking(const QPoint& point);

    // Scroll bars.
    ScrollBarType GetScrollBarType(VHSelect which) const { return fScrollBarType[which]; }
    virtual void SetScrollBarType(VHSelect which, ScrollBarType type);
    // Brings the window's scroll bars in line with the text; the base does nothing.
    virtual void UpdateScrollBars() {}

    // The caret shows (when the selection is empty).
    bool GetCaretShown() const { return fCaretShown; }
    virtual void SetCaretShown(bool shown);

protected:
    void DidUpdateText(const UpdateInfo& updateInfo) override;
    // Whether the edit commands can run, for update-UI.
    bool IsCommandEnabled(UINT id);

private:
    void TypeReplace(size_t from, size_t to, std::u16string_view text);
    void ReplaceRange(size_t from, size_t to, std::u16string_view text,
                      std::u16string_view commandName, UpdateMode mode);
    void MoveOrExtend(size_t target, CursorMovementAction action, UpdateMode mode);
    size_t FindCursorTarget(size_t from, CursorMovementDirection direction,
                            CursorMovementUnit unit);
    size_t FindWordTarget(size_t from, bool forward);
    size_t FindVerticalTarget(size_t from, int rows);
    void DeleteSelection(std::u16string_view commandName);
    void UndoOrRedo(bool undo);
    // What a click of the current count selects around a position: the
    // position, its word, or its row.
    void GetClickUnit(size_t position, size_t* start, size_t* end);
    void ExpandSelectionForSmartDelete(size_t* from, size_t* to);
    std::u16string AddSpacesForSmartPaste(std::u16string text, size_t from, size_t to);

    MultiLevelUndoCommandHandler* fCommandHandler = nullptr;
    bool fSmartCutAndPaste = true;
    bool fCaretShown = false;
    // Which end of the selection stays when it is extended; an end, not an
    // offset, so that it moves with text put in or taken out before it.
    bool fAnchorAtEnd = false;
    // Where typing left the caret, and when: typing elsewhere or later
    // starts a new undo step.
    size_t fTypingCaret = size_t(-1);
    DWORD fTypingTick = 0;
    // The x the caret keeps through row moves.
    std::optional<int> fGoalX;
    // What a drag with the mouse selects by (characters, words, rows).
    unsigned fClickCount = 1;
    size_t fClickStart = 0;
    size_t fClickEnd = 0;
    ScrollBarType fScrollBarType[2] = {eScrollBarNever, eScrollBarNever};
};
