/*
 * Turns typing, caret keys, mouse clicks, clipboard and menu commands into selection changes and
 * undoable replacements of text. Replacements go through ReplaceRange, which hands the change to
 * UndoableReplace, puts the caret behind the new text and scrolls to it; typing reaches it through
 * TypeReplace, other edits through InteractiveReplace. fTypingCaret and fTypingTick decide whether
 * typing joins the undo step before it, and fAnchorAtEnd tells which end of the selection stays
 * put. SetSelection resets the typing caret and the anchor flag, so code that needs other values
 * sets them after calling it.
 */
#include "platform/led/textinteractor.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/commandnames.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/led/textreplacecommand.h"
#include "platform/ui/beep.h"
#include "platform/win/tickcount.h"

#include <QChar>

#include <algorithm>

namespace {

// Letters and digits of scripts written with spaces between words.
bool IsSpacedWordChar(char16_t c) {
    // Sees one UTF-16 unit at a time: half a surrogate pair is neither letter nor number, so
    // characters outside the basic plane don't count.
    QChar ch(c);
    if (!ch.isLetterOrNumber()) {
        return false;
    }
    // These scripts run on without spaces, so smart cut and paste must not add or take spaces
    // around them.
    switch (ch.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return false;
    default:
        return true;
    }
}

} // namespace

TextInteractor::TextInteractor() = default;

TextInteractor::~TextInteractor() = default;

void TextInteractor::BreakInGroupedCommands() {
    // Without a command handler there is no undo, and so no group to end.
    if (fCommandHandler != nullptr) {
        fCommandHandler->BreakInGroupedCommands();
    }
}

void TextInteractor::SetSelection(size_t start, size_t end) {
    WordWrappedTextImager::SetSelection(start, end);
    // By default the anchor is the start and the end moves. MoveOrExtend and
    // WhileSimpleMouseTracking set the flag after this call, as it would be lost otherwise.
    fAnchorAtEnd = false;
    // A caret moved by anything but typing ends the typing's undo step.
    fTypingCaret = size_t(-1);
}

void TextInteractor::OnBadUserInput() {
    MessageBeep(MB_OK);
}

void TextInteractor::OnTypedNormalCharacter(char16_t theChar, bool optionPressed, bool shiftPressed,
                                            bool commandPressed, bool controlPressed,
                                            bool altKeyPressed) {
    (void)optionPressed;
    (void)shiftPressed;
    (void)commandPressed;
    (void)controlPressed;
    (void)altKeyPressed;
    // Backspace comes in as a character but is handled as a caret move that deletes, so it removes
    // a selection or a whole character, surrogate pair and marks included.
    if (theChar == u'\b') {
        DoSingleCharCursorEdit(eCursorBack, eCursorByChar, eCursorDestroying);
        return;
    }
    if (theChar == u'\r') {
        theChar = u'\n';
    }
    InsertTypedText(std::u16string_view(&theChar, 1));
}

void TextInteractor::InsertTypedText(std::u16string_view text) {
    // With a selection, the text takes its place; empty text just deletes it, which
    // DoSingleCharCursorEdit makes use of.
    TypeReplace(GetSelectionStart(), GetSelectionEnd(), text);
}

void TextInteractor::TypeReplace(size_t from, size_t to, std::u16string_view text) {
    if (!IsEditable()) {
        OnBadUserInput();
        return;
    }
    // Typing goes on in one undo step while it continues where it left the
    // caret, the caret has not been moved otherwise, and there was no pause.
    const DWORD now = GetTickCount();
    // `from` matches for typing and deleting forward, `to` for Backspace: a letter typed at 5
    // leaves the caret at 6, and Backspace then replaces 5 to 6. The tick difference is unsigned,
    // so it stays right when the tick count wraps round to zero.
    const bool continues = (from == fTypingCaret || to == fTypingCaret) &&
                           now - fTypingTick <= kTypingPauseMilliseconds;
    if (!continues) {
        // Must come before the replacement, so that it starts an undo step instead of joining the
        // last one.
        BreakInGroupedCommands();
    }
    fGoalX.reset();
    ReplaceRange(from, to, text, GetCommandNames().typing, eDefaultUpdate);
    // Set after ReplaceRange, whose call of SetSelection clears it. The selection is empty by
    // then, so its end is the caret.
    fTypingCaret = GetSelectionEnd();
    fTypingTick = now;
}

void TextInteractor::InteractiveReplace(std::u16string_view text, std::u16string_view commandName,
                                        UpdateMode mode) {
    // Does not ask IsEditable; that has to be done before calling.
    ReplaceRange(GetSelectionStart(), GetSelectionEnd(), text, commandName, mode);
}

void TextInteractor::ReplaceRange(size_t from, size_t to, std::u16string_view text,
                                  std::u16string_view commandName, UpdateMode mode) {
    // Taken before the text changes, since the change itself moves the selection through
    // DidUpdateText.
    const CommandSelection before{GetSelectionStart(), GetSelectionEnd()};
    // An empty selection behind the new text: 3 units put at 5 leave the caret at 8, whatever the
    // length of the text replaced.
    const CommandSelection after{from + text.size(), from + text.size()};
    UndoableReplace(fCommandHandler, GetTextStore(), from, to, text, commandName, &before, &after);
    // Only now, as SetSelection clamps to the length of the text: before the insertion, a caret at
    // its new end could be cut short.
    SetSelection(after.start, after.end);
    ScrollToSelection(mode);
}

void TextInteractor::MoveOrExtend(size_t target, CursorMovementAction action, UpdateMode mode) {
    size_t start = 0;
    size_t end = 0;
    GetSelection(&start, &end);
    switch (action) {
    case eCursorMoving:
        SetSelection(target, target);
        break;
    case eCursorExtendingSelection: {
        // The anchor is read before SetSelection resets the flag it depends on. With the anchor at
        // 10, a target of 4 selects 4 to 10 and marks the anchor as the end; a target of 15
        // selects 10 to 15 and does not.
        const size_t anchor = GetSelectionAnchor();
        SetSelection(std::min(anchor, target), std::max(anchor, target));
        fAnchorAtEnd = target < anchor;
        break;
    }
    case eCursorDestroying: {
        // DoSingleCharCursorEdit comes here only with an empty selection, so its end is the caret.
        // The range between caret and target goes as typing, which lets repeated deletions share
        // an undo step.
        const size_t caret = end;
        const size_t from = std::min(caret, target);
        const size_t to = std::max(caret, target);
        if (from != to) {
            TypeReplace(from, to, u"");
        }
        // No scrolling needed here: ReplaceRange has done it if anything was deleted.
        return;
    }
    }
    ScrollToShowRange(target, target, mode);
}

void TextInteractor::DoSingleCharCursorEdit(CursorMovementDirection direction,
                                            CursorMovementUnit unit, CursorMovementAction action,
                                            UpdateMode mode) {
    size_t start = 0;
    size_t end = 0;
    GetSelection(&start, &end);
    // A selection is deleted as it stands, whatever the direction and unit.
    if (action == eCursorDestroying && start != end) {
        InsertTypedText(u"");
        return;
    }
    const bool backward = direction == eCursorBack || direction == eCursorToStart;
    // Moving by a character out of a selection goes to its edge and no further: from 3 to 7
    // selected, back gives 3 and forward gives 7.
    if (action == eCursorMoving && start != end && unit == eCursorByChar &&
        (direction == eCursorBack || direction == eCursorForward)) {
        fGoalX.reset();
        MoveOrExtend(backward ? start : end, action, mode);
        return;
    }
    size_t from = backward ? start : end;
    if (action == eCursorExtendingSelection) {
        // Extending moves the end opposite the anchor, whichever way the key points, so a
        // selection can shrink as well as grow.
        from = fAnchorAtEnd ? start : end;
    }
    const bool vertical = (unit == eCursorByRow || unit == eCursorByWindow) &&
                          (direction == eCursorBack || direction == eCursorForward);
    if (!vertical) {
        fGoalX.reset();
    }
    const std::optional<int> goal = fGoalX;
    const size_t target = FindCursorTarget(from, direction, unit);
    MoveOrExtend(target, action, mode);
    if (vertical) {
        fGoalX = goal;
    }
}

size_t TextInteractor::FindCursorTarget(size_t from, CursorMovementDirection direction,
                                        CursorMovementUnit unit) {
    const bool back = direction == eCursorBack;
    const size_t length = GetLength();
    switch (unit) {
    case eCursorByChar:
        // A character has no start or end to go to, so the caret stays.
        if (direction == eCursorToStart || direction == eCursorToEnd) {
            return from;
        }
        return back ? FindPreviousCharacter(from) : FindNextCharacter(from);
    case eCursorByWord:
        return FindWordTarget(from, !back && direction != eCursorToStart);
    case eCursorByRow: {
        if (direction == eCursorToStart) {
            return GetStartOfRowContainingPosition(from);
        }
        if (direction == eCursorToEnd) {
            return GetEndOfRowContainingPosition(from);
        }
        return FindVerticalTarget(from, back ? -1 : 1);
    }
    case eCursorByLine: {
        // The partition element is the whole line, however many rows it is wrapped into. The cast
        // below needs the partition's elements to be MultiRowPartitionMarkers.
        PartitionMarker* line = GetPartition()->GetPartitionElementContainingPosition(from);
        if (back || direction == eCursorToStart) {
            return line->GetStart();
        }
        return line->GetStart() + static_cast<MultiRowPartitionMarker*>(line)->GetDisplayLength();
    }
    case eCursorByWindow: {
        // Counts the rows that fit wholly into the window, from the top one down, as their heights
        // may differ.
        int rows = 0;
        int64_t used = 0;
        RowReference row = GetTopRowInWindow();
        while (row.element != nullptr && used + GetRowHeight(row) <= GetWindowRect().height()) {
            used += GetRowHeight(row);
            ++rows;
            if (!GetNextRowReference(row)) {
                break;
            }
        }
        // One row less than fits, so that a row of the old view stays in sight: 5 rows fitting
        // give a step of 4. At least 1, so that a row taller than the window doesn't stop the
        // movement.
        rows = std::max(1, rows - 1);
        if (direction == eCursorToStart || direction == eCursorToEnd) {
            return direction == eCursorToStart ? GetMarkerPositionOfStartOfWindow()
                                               : GetMarkerPositionOfEndOfWindow();
        }
        // Finding the target moves the view here, unlike for the other units; the caret then goes
        // by as many rows.
        ScrollByRows(back ? -rows : rows);
        return FindVerticalTarget(from, back ? -rows : rows);
    }
    case eCursorByBuffer:
        return back || direction == eCursorToStart ? 0 : length;
    }
    return from;
}

size_t TextInteractor::FindWordTarget(size_t from, bool forward) {
    const ChunkedArrayTextStore& store = GetTextStore();
    const size_t length = store.GetLength();
    size_t start = 0;
    size_t end = 0;
    bool real = false;
    if (forward) {
        if (from >= length) {
            return length;
        }
        // The run holding `from` is passed first, then runs that are not real, up to the start of
        // the next real one. In "one  two", with the two spaces reported as not real, going from 1
        // passes 3 and stops at 5. Without a further word it ends at the text's length.
        store.FindWordBreaks(from, &start, &end, &real);
        size_t p = end;
        while (p < length) {
            store.FindWordBreaks(p, &start, &end, &real);
            if (real) {
                break;
            }
            p = end;
        }
        return p;
    }
    size_t p = from;
    while (p > 0) {
        // Asks about the unit before p, so a caret at the start of a word goes on to the word
        // before. In the same text, 5 finds the spaces from 3 to 5, then "one", and returns 0.
        store.FindWordBreaks(p - 1, &start, &end, &real);
        if (real) {
            return start;
        }
        p = start;
    }
    return 0;
}

size_t TextInteractor::FindVerticalTarget(size_t from, int rows) {
    const RowReference start = GetRowReferenceContainingPosition(from);
    if (!fGoalX) {
        // Without a goal column, the left edge of the character at `from` serves as one.
        fGoalX = GetCharWindowLocation(from).left();
    }
    RowReference row = start;
    int remaining = rows;
    for (; remaining < 0 && GetPreviousRowReference(row); ++remaining) {
    }
    for (; remaining > 0 && GetNextRowReference(row); --remaining) {
    }
    // Past the first or last row: the start or the end of the text.
    if (row == start) {
        return rows < 0 ? 0 : GetLength();
    }
    // From the text's coordinates to the window's: a row top of 300, scrolled by 200 in a window
    // starting at 10, gives 110. One pixel more puts the point inside the row rather than on its
    // edge.
    const int64_t y = GetRowTop(row) - GetVerticalScrollPosition() + GetWindowRect().top();
    return GetCharAtWindowLocation(QPoint(*fGoalX, int(y) + 1));
}

void TextInteractor::DeleteSelection(std::u16string_view commandName) {
    size_t from = 0;
    size_t to = 0;
    GetSelection(&from, &to);
    // Nothing selected: no replacement, and so no empty undo step.
    if (from == to) {
        return;
    }
    if (fSmartCutAndPaste) {
        ExpandSelectionForSmartDelete(&from, &to);
        // InteractiveReplace works on the selection, so the widened range must be selected first.
        SetSelection(from, to);
    }
    InteractiveReplace(u"", commandName);
}

void TextInteractor::ExpandSelectionForSmartDelete(size_t* from, size_t* to) {
    const ChunkedArrayTextStore& store = GetTextStore();
    const size_t length = store.GetLength();
    // Past the end of the text this gives a zero, which is no word character, so the end counts as
    // a word's border.
    auto at = [&](size_t p) { return p < length ? store.GetCharAt(p) : u'\0'; };
    // Only whole words take a space along: the range begins and ends with a word character and has
    // none next to it on either side. The range must not be empty, as the unit before its end is
    // read.
    const bool wholeWords = IsSpacedWordChar(at(*from)) && IsSpacedWordChar(at(*to - 1)) &&
                            (*from == 0 || !IsSpacedWordChar(at(*from - 1))) &&
                            !IsSpacedWordChar(at(*to));
    if (!wholeWords) {
        return;
    }
    const bool spaceBefore = *from > 0 && at(*from - 1) == u' ';
    const bool spaceAfter = at(*to) == u' ';
    // Keeps one space between the neighbours. Deleting "two" from "one two three" also takes the
    // space after it, leaving "one three"; the first word of a text takes its space after too.
    // Deleting "two" from "one two." takes the space before, leaving "one.".
    if (spaceAfter && (spaceBefore || *from == 0)) {
        ++*to;
    } else if (spaceBefore && !IsSpacedWordChar(at(*to))) {
        --*from;
    }
}

std::u16string TextInteractor::AddSpacesForSmartPaste(std::u16string text, size_t from, size_t to) {
    const ChunkedArrayTextStore& store = GetTextStore();
    if (text.empty()) {
        return text;
    }
    // Looks at the neighbours of the range to be replaced, so it must run before the text changes.
    const bool wordBefore = from > 0 && IsSpacedWordChar(store.GetCharAt(from - 1));
    const bool wordAfter = to < store.GetLength() && IsSpacedWordChar(store.GetCharAt(to));
    if (wordBefore && wordAfter) {
        return text; // inside a word
    }
    // Pasting "two" right after "one" gives "one two". As a word on both sides has returned
    // already, at most one space is added.
    if (wordBefore && IsSpacedWordChar(text.front())) {
        text.insert(text.begin(), u' ');
    }
    if (wordAfter && IsSpacedWordChar(text.back())) {
        text.push_back(u' ');
    }
    return text;
}

void TextInteractor::OnCutCommand() {
    if (!IsEditable() || GetSelectionStart() == GetSelectionEnd()) {
        return;
    }
    // Copying comes first, as it reads from the store the text that the deletion takes out.
    OnCopyCommand();
    DeleteSelection(GetCommandNames().cut);
}

void TextInteractor::OnCopyCommand() {
    size_t from = 0;
    size_t to = 0;
    GetSelection(&from, &to);
    // With nothing selected, the clipboard keeps what it holds.
    if (from == to || !OnCopyCommand_Before()) {
        return;
    }
    WriterClipboardFlavorPackage clipboard;
    ExternalizeFlavors(clipboard, from, to);
    clipboard.Commit();
    OnCopyCommand_After();
}

void TextInteractor::OnPasteCommand() {
    if (!IsEditable()) {
        OnBadUserInput();
        return;
    }
    if (!OnPasteCommand_Before()) {
        return;
    }
    ReaderClipboardFlavorPackage clipboard;
    InternalizeBestFlavor(clipboard, GetSelectionStart(), GetSelectionEnd(),
                          GetCommandNames().paste);
    // Called whether or not the clipboard held something that could be inserted.
    OnPasteCommand_After();
}

void TextInteractor::OnClearCommand() {
    if (IsEditable()) {
        DeleteSelection(GetCommandNames().clear);
    }
}

void TextInteractor::OnUndoCommand() {
    UndoOrRedo(true);
}

void TextInteractor::OnRedoCommand() {
    UndoOrRedo(false);
}

void TextInteractor::UndoOrRedo(bool undo) {
    if (fCommandHandler == nullptr ||
        !(undo ? fCommandHandler->CanUndo() : fCommandHandler->CanRedo())) {
        return;
    }
    std::optional<CommandSelection> selection =
        undo ? fCommandHandler->DoUndo() : fCommandHandler->DoRedo();
    // Without a selection given back, the current one stays as the text change left it. Where
    // there is one, setting it also clears the typing caret, so typing afterwards starts a new
    // undo step.
    if (selection) {
        SetSelection(selection->start, selection->end);
    }
    ScrollToSelection();
}

void TextInteractor::OnSelectAllCommand() {
    SetSelection(0, GetLength());
}

bool TextInteractor::ShouldEnablePasteCommand() {
    // Reads the clipboard anew at each call, since other programs can change it in between.
    return MakeDefaultInternalizer()->CanInternalize(ReaderClipboardFlavorPackage());
}

bool TextInteractor::IsCommandEnabled(UINT id) {
    const bool selected = GetSelectionStart() != GetSelectionEnd();
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_CLEAR:
        return IsEditable() && selected;
    case ID_EDIT_COPY:
        return selected;
    case ID_EDIT_PASTE:
        // The clipboard is looked at only if the text can be edited at all.
        return IsEditable() && ShouldEnablePasteCommand();
    case ID_EDIT_SELECT_ALL:
        return GetLength() > 0;
    case ID_EDIT_UNDO:
        return IsEditable() && fCommandHandler != nullptr && fCommandHandler->CanUndo();
    case ID_EDIT_REDO:
        return IsEditable() && fCommandHandler != nullptr && fCommandHandler->CanRedo();
    default:
        return false;
    }
}

bool TextInteractor::OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    // The base goes first, so a handler found there takes precedence over the built-in editing
    // commands below.
    if (CommandTarget::OnCmdMsg(id, code, ui)) {
        return true;
    }
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_CLEAR:
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
        break;
    default:
        return false;
    }
    // A query asks only whether the command is handled here, not whether it is enabled now, and
    // must not run it.
    if (code == CommandCode::Query) {
        return true;
    }
    if (code == CommandCode::Update) {
        if (ui != nullptr) {
            ui->Enable(IsCommandEnabled(id));
        }
        return true;
    }
    switch (id) {
    case ID_EDIT_CUT:
        OnCutCommand();
        break;
    case ID_EDIT_COPY:
        OnCopyCommand();
        break;
    case ID_EDIT_PASTE:
        OnPasteCommand();
        break;
    case ID_EDIT_CLEAR:
        OnClearCommand();
        break;
    case ID_EDIT_SELECT_ALL:
        OnSelectAllCommand();
        break;
    case ID_EDIT_UNDO:
        OnUndoCommand();
        break;
    // Only redo is left: the switch above has turned away other ids.
    default:
        OnRedoCommand();
        break;
    }
    return true;
}

std::unique_ptr<FlavorPackageInternalizer> TextInteractor::MakeDefaultInternalizer() {
    return std::make_unique<FlavorPackageInternalizer>();
}

std::unique_ptr<FlavorPackageExternalizer> TextInteractor::MakeDefaultExternalizer() {
    return std::make_unique<FlavorPackageExternalizer>(GetTextStore());
}

bool TextInteractor::InternalizeBestFlavor(const ReaderFlavorPackage& package, size_t from,
                                           size_t to, std::u16string_view commandName) {
    std::optional<std::u16string> text = MakeDefaultInternalizer()->InternalizeBestFlavor(package);
    // Nothing usable in the package: beep, and leave text and selection alone.
    if (!text) {
        OnBadUserInput();
        return false;
    }
    if (fSmartCutAndPaste) {
        *text = AddSpacesForSmartPaste(std::move(*text), from, to);
    }
    // Ends the group of the typing before, so that the insertion can be undone by itself.
    BreakInGroupedCommands();
    // The range given need not be the selection, but InteractiveReplace replaces just that.
    SetSelection(from, to);
    InteractiveReplace(*text, commandName);
    return true;
}

void TextInteractor::ExternalizeFlavors(WriterFlavorPackage& package, size_t from, size_t to) {
    MakeDefaultExternalizer()->ExternalizeFlavors(package, from, to);
}

void TextInteractor::MoveSelectionTo(size_t position) {
    size_t start = 0;
    size_t end = 0;
    GetSelection(&start, &end);
    // Dropping inside the selection or at either of its ends would leave the text as it is.
    if (!IsEditable() || start == end || (position >= start && position <= end)) {
        return;
    }
    // Copied out before the first replacement deletes it from the store.
    const std::u16string text = GetTextStore().GetText(start, end);
    const std::u16string& name = GetCommandNames().dragAndDrop;
    // One break before both replacements and none between them, with the same name for both, so
    // that they can be grouped into one undo step.
    BreakInGroupedCommands();
    InteractiveReplace(u"", name);
    // The deletion pulls later positions forward: moving 2 to 5 to position 9 inserts at 6, while
    // a target of 1 stays.
    const size_t at = position > end ? position - (end - start) : position;
    SetSelection(at, at);
    InteractiveReplace(text, name);
    // ReplaceRange leaves a caret behind the text; the moved text is to stay selected.
    SetSelection(at, at + text.size());
}

void TextInteractor::ProcessSimpleClick(const QPoint& point, unsigned clickCount,
                                        bool extendSelection) {
    fGoalX.reset();
    const size_t position = GetCharAtWindowLocation(point);
    // A fourth click in a row still counts as a triple click.
    fClickCount = std::clamp(clickCount, 1u, 3u);
    if (fClickCount == 1 && extendSelection) {
        // Tracking starts from an empty unit at the old anchor, so the selection reaches from
        // there to the click and a further drag keeps that anchor.
        fClickStart = fClickEnd = GetSelectionAnchor();
        WhileSimpleMouseTracking(point);
        return;
    }
    size_t start = 0;
    size_t end = 0;
    GetClickUnit(position, &start, &end);
    // The unit first clicked is kept, as WhileSimpleMouseTracking grows the selection around it.
    fClickStart = start;
    fClickEnd = end;
    SetSelection(start, end);
}

void TextInteractor::GetClickUnit(size_t position, size_t* start, size_t* end) {
    *start = *end = position;
    if (fClickCount == 2) {
        bool real = false;
        // Whether the run is a real word doesn't matter here: a double click on a gap selects the
        // gap.
        GetTextStore().FindWordBreaks(position, start, end, &real);
    } else if (fClickCount == 3) {
        // A triple click takes the row as wrapped on screen, not the whole line.
        RowReference row = GetRowReferenceContainingPosition(position);
        *start = GetStartOfRow(row);
        *end = GetRealEndOfRow(row);
    }
}

void TextInteractor::WhileSimpleMouseTracking(const QPoint& point) {
    const size_t position = GetCharAtWindowLocation(point);
    size_t start = 0;
    size_t end = 0;
    GetClickUnit(position, &start, &end);
    // The anchor is the far side of the first unit. With a double click on 4 to 7 and a drag to a
    // word at 0 to 3, it is 7 and the selection 0 to 7, so the anchor is at the end. Dragging
    // right to a word at 8 to 13 gives 4 and 4 to 13, with the anchor at the start.
    const size_t anchor = position < fClickStart ? fClickEnd : fClickStart;
    SetSelection(std::min(fClickStart, start), std::max(fClickEnd, end));
    fAnchorAtEnd = anchor != GetSelectionStart();
    ScrollToShowRange(position, position);
}

void TextInteractor::SetScrollBarType(VHSelect which, ScrollBarType type) {
    if (fScrollBarType[which] != type) {
        fScrollBarType[which] = type;
        UpdateScrollBars();
    }
}

void TextInteractor::SetCaretShown(bool shown) {
    if (shown != fCaretShown) {
        fCaretShown = shown;
        // The caret is drawn at the selection's end, so just that place needs a redraw.
        Refresh(GetSelectionEnd(), GetSelectionEnd());
    }
}

void TextInteractor::DidUpdateText(const UpdateInfo& updateInfo) {
    WordWrappedTextImager::DidUpdateText(updateInfo);
}
