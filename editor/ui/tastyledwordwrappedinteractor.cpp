/*
 * Takes what the user does in a text pane (typing, menu commands, pasting, replacing) and hands it
 * to the base interactor with the steps the sentence document needs around it. An edit first
 * records its time, then runs, in some paths with one more try if the document throws a sentence
 * exception, and ends with AfterInteractiveEdit, where a derived pane can catch up. All panes
 * register in one process-wide list, and the static hold, replay and release calls walk it. Replay
 * has to come before release, because release empties the queues.
 */
#include "editor/ui/tastyledwordwrappedinteractor.h"

#include "editor/document/sentenceexceptions.h"
#include "editor/document/textedittime.h"
#include "editor/ui/editorcommandids.h"
#include "editor/ui/taflavorpackageexternalizer.h"
#include "editor/ui/taflavorpackageinternalizer.h"
#include "framework/localizedtext.h"
#include "framework/undoredoitem.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/inputmethod.h"
#include "platform/win/codepage.h"
#include "platform/win/tickcount.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include <algorithm>

namespace {

constexpr char16_t kEscape = 27;
constexpr char16_t kTab = 9;
constexpr UINT kCyrillicCodePage = 1251;

// The list does not own the panes: the constructor adds each one and the destructor takes it out.
// Being a local static, it exists from the first call on, whatever the order of static
// initialisation.
std::vector<TAStyledWordWrappedInteractor*>& Panes() {
    static std::vector<TAStyledWordWrappedInteractor*> panes;
    return panes;
}

// A character of the input code page as it arrives (two bytes) in UTF-16;
// none when the bytes do not convert.
std::optional<char16_t> FromInputCodePage(UINT codePage, char16_t theChar) {
    // Low byte first: 0x00C0 becomes the bytes C0 00, which code page 1251 converts to U+0410 and
    // a null. The buffer has room for both results, but only the first is returned.
    const char bytes[2] = {char(theChar & 0xFF), char(theChar >> 8)};
    char16_t wide[2] = {};
    if (MultiByteToWideChar(codePage, 0, bytes, 2, wide, 2) <= 0) {
        return std::nullopt;
    }
    return wide[0];
}

} // namespace

TAStyledWordWrappedInteractor::TAStyledWordWrappedInteractor(QWidget* parent)
    : TextInteractorWidget(parent) {
    Panes().push_back(this);
    // Evaluated each time a menu item is updated, not once here; the handlers below hold their own
    // copies of this lambda.
    auto selected = [this] { return GetSelectionStart() != GetSelectionEnd(); };
    Commands().OnCommand(ID_EDIT_SELECT_ALL, [this] { SetSelection(0, GetLength()); });
    Commands().OnUpdate(ID_EDIT_SELECT_ALL, [](CmdUI& ui) { ui.Enable(true); });
    Commands().OnCommand(ID_EDIT_CUT, [this] { OnCutCommand(); });
    Commands().OnUpdate(ID_EDIT_CUT, [=](CmdUI& ui) { ui.Enable(selected()); });
    Commands().OnCommand(ID_EDIT_COPY, [this] { OnCopyCommand(); });
    Commands().OnUpdate(ID_EDIT_COPY, [=](CmdUI& ui) { ui.Enable(selected()); });
    Commands().OnCommand(ID_EDIT_PASTE, [this] { OnPasteCommand(); });
    Commands().OnUpdate(ID_EDIT_PASTE,
                        [this](CmdUI& ui) { ui.Enable(ShouldEnablePasteCommand()); });
    Commands().OnCommand(ID_EDIT_CLEAR, [this] { OnClearCommand(); });
    Commands().OnUpdate(ID_EDIT_CLEAR, [=](CmdUI& ui) { ui.Enable(selected()); });
    Commands().OnCommand(ID_EDIT_UNDO, [this] { OnUndoCommand(); });
    Commands().OnUpdate(ID_EDIT_UNDO, [this](CmdUI& ui) {
        UpdateUndoRedoItem(ui, GetCommandHandler(), true, true);
    });
    Commands().OnCommand(ID_EDIT_REDO, [this] { OnRedoCommand(); });
    Commands().OnUpdate(ID_EDIT_REDO, [this](CmdUI& ui) {
        UpdateUndoRedoItem(ui, GetCommandHandler(), true, false);
    });
    Commands().OnCommand(ID_FIND, [this] { fFindReplace.OnFind(); });
    Commands().OnUpdate(ID_FIND, [](CmdUI& ui) { ui.Enable(true); });
    Commands().OnCommand(ID_FIND_AGAIN, [this] { fFindReplace.FindAgain(); });
    Commands().OnUpdate(ID_FIND_AGAIN,
                        [this](CmdUI& ui) { ui.Enable(fFindReplace.CanFindAgain()); });
    Commands().OnCommand(ID_ENTER_FIND_STRING, [this] { fFindReplace.OnEnterFindString(); });
    Commands().OnUpdate(ID_ENTER_FIND_STRING, [=](CmdUI& ui) { ui.Enable(selected()); });
    Commands().OnCommand(ID_REPLACE, [this] { fFindReplace.OnReplace(); });
    Commands().OnUpdate(ID_REPLACE, [](CmdUI& ui) { ui.Enable(true); });
}

TAStyledWordWrappedInteractor::~TAStyledWordWrappedInteractor() {
    std::vector<TAStyledWordWrappedInteractor*>& panes = Panes();
    // std::remove keeps the order of the remaining panes, so ViewList stays oldest first. Without
    // this, the static calls would walk over a dangling pointer.
    panes.erase(std::remove(panes.begin(), panes.end(), this), panes.end());
}

const std::vector<TAStyledWordWrappedInteractor*>& TAStyledWordWrappedInteractor::ViewList() {
    return Panes();
}

// The hold is a flag and not a count, so one release ends any number of holds. A pane created in
// the meantime starts without it.
void TAStyledWordWrappedInteractor::HoldTypingInAllViews() {
    for (TAStyledWordWrappedInteractor* pane : Panes()) {
        pane->fHold = true;
    }
}

// Characters still queued here are dropped, so those that are to be typed must have been replayed
// before.
void TAStyledWordWrappedInteractor::ReleaseTypingInAllViews() {
    for (TAStyledWordWrappedInteractor* pane : Panes()) {
        pane->fHold = false;
        pane->fQueued.clear();
    }
}

void TAStyledWordWrappedInteractor::ReplayQueuedCharsInAllViews() {
    for (TAStyledWordWrappedInteractor* pane : Panes()) {
        // Posted: they arrive once the reorganisation is over, in order.
        for (const QueuedChar& queued : pane->fQueued) {
            // The character is copied into the call, since the queue is cleared before the call
            // runs. The QPointer turns null if the pane is destroyed in the meantime. A pane that
            // is held again by then simply queues the character once more, in OnChar.
            QMetaObject::invokeMethod(
                pane,
                [pane = QPointer<TAStyledWordWrappedInteractor>(pane), queued] {
                    if (pane) {
                        pane->OnChar(char16_t(queued.character), queued.repeatCount,
                                     queued.keyData);
                    }
                },
                Qt::QueuedConnection);
        }
        pane->fQueued.clear();
    }
}

UINT TAStyledWordWrappedInteractor::GetTextCodePage() {
    return 0;
}

void TAStyledWordWrappedInteractor::OnChar(char16_t theChar, UINT repeatCount, UINT flags) {
    // Tested before everything else, so that a held character is stored as it arrived. Whether the
    // pane is editable, and the conversion from the input code page, are settled once, when it is
    // replayed.
    if (fHold) {
        // The repeat count and flags keep only their low 16 bits in the queue.
        fQueued.push_back({theChar, uint16_t(repeatCount), uint16_t(flags)});
        return;
    }
    if (!IsEditable() || theChar == kEscape) {
        return;
    }
    // No typing while the mouse is captured, for example during a drag that is still changing the
    // selection. Unlike Escape or a read-only pane, which are passed over silently, this is
    // reported to the user.
    if (HasMouseCapture()) {
        OnBadUserInput();
        return;
    }
    // The text uses line feeds, so Enter is turned into one before the conversion below, which
    // leaves a line feed as it is.
    if (theChar == u'\r') {
        theChar = u'\n';
    }
    if (theChar != kTab && InputMethod::Get().GetInputCodePage() == kCyrillicCodePage) {
        std::optional<char16_t> converted = FromInputCodePage(kCyrillicCodePage, theChar);
        if (!converted) {
            OnBadUserInput();
            return;
        }
        theChar = *converted;
    }
    TextInteractorWidget::OnChar(theChar, repeatCount, flags);
}

void TAStyledWordWrappedInteractor::NoteTextEdit() {
    SetLastTextEditTime(GetTickCount());
}

// The edit may run twice, so it must work out its positions anew on each run and not keep any from
// the first. An exception from the second run goes on to the caller.
template <typename Edit> void TAStyledWordWrappedInteractor::RetryingEdit(Edit edit, bool moveOn) {
    try {
        edit();
    } catch (const SentencesChangedException&) {
        edit();
    } catch (const InsertAtEndMovedToStartException&) {
        if (moveOn) {
            // Steps over the separator: a caret at 10 goes to 11, and a selection from 10 to 15
            // becomes 11 to 15. The maximum keeps the end from falling before the new start when
            // nothing was selected.
            const size_t start = GetSelectionStart() + 1;
            SetSelection(start, std::max(start, GetSelectionEnd()));
        }
        edit();
    }
}

void TAStyledWordWrappedInteractor::OnTypedNormalCharacter(char16_t theChar, bool optionPressed,
                                                           bool shiftPressed, bool commandPressed,
                                                           bool controlPressed,
                                                           bool altKeyPressed) {
    NoteTextEdit();
    // The callback names no position, so the second try types at the selection as it stands then,
    // after RetryingEdit has moved it.
    RetryingEdit(
        [&] {
            TextInteractorWidget::OnTypedNormalCharacter(theChar, optionPressed, shiftPressed,
                                                         commandPressed, controlPressed,
                                                         altKeyPressed);
        },
        true);
    AfterInteractiveEdit();
}

std::unique_ptr<FlavorPackageInternalizer>
TAStyledWordWrappedInteractor::MakeDefaultInternalizer() {
    // The code page is asked for through the virtual method each time an internalizer is made, so
    // a derived pane's current language decides how 8-bit text is read.
    return std::make_unique<TAFlavorPackageInternalizer>(GetTextStore(), GetTextCodePage());
}

std::unique_ptr<FlavorPackageExternalizer>
TAStyledWordWrappedInteractor::MakeDefaultExternalizer() {
    return std::make_unique<TAFlavorPackageExternalizer>(GetTextStore());
}

bool TAStyledWordWrappedInteractor::InternalizeBestFlavor(const ReaderFlavorPackage& package,
                                                          size_t from, size_t to,
                                                          std::u16string_view commandName) {
    // The retry is written out here instead of using RetryingEdit, because the range comes in as
    // arguments: moving the selection would not move `from` and `to`. A caret drop at 10 is tried
    // again at 11 to 11. AfterInteractiveEdit also runs when no flavor was taken.
    NoteTextEdit();
    bool taken = false;
    try {
        taken = TextInteractorWidget::InternalizeBestFlavor(package, from, to, commandName);
    } catch (const SentencesChangedException&) {
        taken = TextInteractorWidget::InternalizeBestFlavor(package, from, to, commandName);
    } catch (const InsertAtEndMovedToStartException&) {
        // The text belongs after the separator the document just put there.
        taken = TextInteractorWidget::InternalizeBestFlavor(package, from + 1,
                                                            std::max(to, from + 1), commandName);
    }
    AfterInteractiveEdit();
    return taken;
}

void TAStyledWordWrappedInteractor::DoSingleCharCursorEdit(CursorMovementDirection direction,
                                                           CursorMovementUnit unit,
                                                           CursorMovementAction action,
                                                           UpdateMode mode) {
    // Plain caret movement changes no text, so it neither counts as an edit nor triggers
    // AfterInteractiveEdit; only the deleting action does.
    if (action != eCursorDestroying) {
        TextInteractorWidget::DoSingleCharCursorEdit(direction, unit, action, mode);
        return;
    }
    UserEdit([&] { TextInteractorWidget::DoSingleCharCursorEdit(direction, unit, action, mode); });
}

void TAStyledWordWrappedInteractor::OnCutCommand() {
    UserEdit([this] { TextInteractorWidget::OnCutCommand(); });
}

void TAStyledWordWrappedInteractor::OnClearCommand() {
    UserEdit([this] { TextInteractorWidget::OnClearCommand(); });
}

void TAStyledWordWrappedInteractor::OnUndoCommand() {
    UserEdit([this] { TextInteractorWidget::OnUndoCommand(); });
}

void TAStyledWordWrappedInteractor::OnRedoCommand() {
    UserEdit([this] { TextInteractorWidget::OnRedoCommand(); });
}

std::u16string TAStyledWordWrappedInteractor::GetSelectedText(bool wholeWord) {
    if (PeekAtTextStore() == nullptr) {
        return {};
    }
    size_t start = GetSelectionStart();
    size_t end = GetSelectionEnd();
    // The word is looked up at the start of the selection only. If it is not a real word, the
    // selection stands, and an empty one gives an empty string.
    if (wholeWord) {
        size_t wordStart = 0;
        size_t wordEnd = 0;
        bool real = false;
        GetTextStore().FindWordBreaks(start, &wordStart, &wordEnd, &real);
        if (real) {
            start = wordStart;
            end = wordEnd;
        }
    }
    return start < end ? GetTextStore().GetText(start, end) : std::u16string();
}

std::u16string TAStyledWordWrappedInteractor::GetFindTextRange(size_t from, size_t to) const {
    return from < to ? GetTextStore().GetText(from, to) : std::u16string();
}

size_t TAStyledWordWrappedInteractor::FindText(const SearchParameters& parameters,
                                               size_t from) const {
    const size_t found = GetTextStore().Find(parameters, from);
    // The store and the Find and Replace interface each have their own value for "nothing found",
    // so the one is translated into the other.
    return found == ChunkedArrayTextStore::kBadIndex ? kNotFound : found;
}

bool TAStyledWordWrappedInteractor::ReplaceSelectionByUser(std::u16string_view text,
                                                           bool newUndoStep) {
    if (!IsEditable()) {
        OnBadUserInput();
        return false;
    }
    // Ends the current group of undoable commands, so that this replacement can be undone apart
    // from the edits before it. A caller that makes several replacements can pass false for the
    // later ones.
    if (newUndoStep) {
        BreakInGroupedCommands();
    }
    const std::u16string name = ByUILanguageW("Replace", "置換");
    // RetryingEdit sits inside UserEdit, so the time is noted once and AfterInteractiveEdit runs
    // once, after whichever try succeeded.
    UserEdit([&] { RetryingEdit([&] { InteractiveReplace(text, name); }, true); });
    return true;
}

// The base paints first, so that the outline lies on top of the text and its background.
void TAStyledWordWrappedInteractor::paintEvent(QPaintEvent* event) {
    TextInteractorWidget::paintEvent(event);
    if (PeekAtTextStore() == nullptr || GetSelectionShown() ||
        GetSelectionStart() == GetSelectionEnd()) {
        return;
    }
    // A pane that is not the active one shows its selection as an outline.
    QPainter painter(viewport());
    painter.setPen(QPen(QPalette().color(QPalette::Active, QPalette::Highlight), 1));
    painter.setBrush(Qt::NoBrush);
    const QRegion region = GetTextWindowRegion(GetSelectionStart(), GetSelectionEnd());
    for (const QRect& rect : region) {
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size. Taking one
        // off keeps the right and bottom edges inside the selected area.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void TAStyledWordWrappedInteractor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && PeekAtTextStore() != nullptr) {
        // The context menu acts on the clicked place, unless it lies in the
        // selection.
        const QPoint point = event->position().toPoint();
        const bool inSelection =
            GetSelectionStart() != GetSelectionEnd() &&
            GetTextWindowRegion(GetSelectionStart(), GetSelectionEnd()).contains(point);
        if (!inSelection) {
            // The caret is set before the base sees the press, and thus before a context menu asks
            // for the selection. A press inside the selection leaves it whole for Cut or Copy.
            const size_t at = GetCharAtWindowLocation(point);
            SetSelection(at, at);
        }
    }
    TextInteractorWidget::mousePressEvent(event);
}

void TAStyledWordWrappedInteractor::focusInEvent(QFocusEvent* event) {
    TextInteractorWidget::focusInEvent(event);
    // From here on the base draws the selection itself, and paintEvent leaves out the outline.
    SetSelectionShown(true);
}
