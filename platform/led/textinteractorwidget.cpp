/*
 * Turns Qt events into text-editing operations and Qt widgets into the window the text is shown
 * in. Key presses and committed input-method text go through shortcuts, then navigation, then
 * OnChar; mouse presses go through ButtonDown, which either selects at once or waits to see
 * whether a drag begins. Work that can wait is put on timers: scroll bar updates, layout of rows
 * still to do, caret blinking and scrolling during a selection drag. Flags such as
 * fSettingScrollBar, fLayingOutRowsLeft and fDroppedIntoSelf tell a handler that the widget itself
 * caused the event it is handling.
 */
#include "platform/led/textinteractorwidget.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/commandnames.h"
#include "platform/led/inputmethod.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

TextInteractorWidget::TextInteractorWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetMetricsDevice(this);
    SetDefaultFont(TextFontFromQFont(font()));
    fAutoScroll.setInterval(20);
    QObject::connect(&fAutoScroll, &QTimer::timeout, this, [this] { AutoScroll(); });
    QObject::connect(&fCaretBlink, &QTimer::timeout, this, [this] { BlinkCaret(); });
    // Single shot, because LayOutSliceOfRowsLeft starts the timer again itself while rows remain.
    fRowsLeftTimer.setSingleShot(true);
    QObject::connect(&fRowsLeftTimer, &QTimer::timeout, this, [this] { LayOutSliceOfRowsLeft(); });
}

// The store is detached here, while the widget's members and overrides still exist. Once the base
// destructors run, both are gone.
TextInteractorWidget::~TextInteractorWidget() {
    SpecifyTextStore(nullptr);
}

void TextInteractorWidget::SetReadOnly(bool readOnly) {
    if (readOnly != fReadOnly) {
        fReadOnly = readOnly;
        viewport()->update();
    }
}

void TextInteractorWidget::SetDefaultWindowMargins(const QMargins& margins) {
    fWindowMargins = margins;
    PlaceWindowRect();
}

void TextInteractorWidget::PlaceWindowRect() {
    QRect rect = viewport()->rect().marginsRemoved(fWindowMargins);
    // Margins wider than the viewport would give a negative size: a viewport 10 wide with margins
    // of 8 on each side gives -6, which becomes 1. The text is therefore wrapped to a width of at
    // least one pixel.
    rect.setWidth(std::max(1, rect.width()));
    rect.setHeight(std::max(1, rect.height()));
    SetWindowRect(rect);
}

// Runs a command as a menu would: it asks for the command's state first and executes it only if
// some handler knows it and has not disabled it. The result is false when nothing was run.
bool TextInteractorWidget::SendEditCommand(UINT id) {
    CmdUI ui(id);
    if (!OnCmdMsg(id, CommandCode::Update, &ui) || ui.enabled() == false) {
        return false;
    }
    return OnCmdMsg(id, CommandCode::Execute, nullptr);
}

void TextInteractorWidget::RefreshWindowRect(const QRect& windowRect, UpdateMode mode) {
    switch (RealUpdateMode(mode)) {
    case eImmediateUpdate:
        // repaint() paints before it returns, so paintEvent runs inside this call. update() below
        // only queues the area, and Qt merges several such requests into one paint.
        viewport()->repaint(windowRect);
        break;
    case eDelayedUpdate:
        viewport()->update(windowRect);
        fUpdatePending = true;
        break;
    default:
        break;
    }
}

// Many changes in one pass of the event loop lead to a single update. The first call queues it and
// later calls find the flag set.
void TextInteractorWidget::InvalidateScrollBarParameters() {
    if (!fScrollBarsPending) {
        fScrollBarsPending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the update, so that a request made while UpdateScrollBars runs queues
            // another one instead of being lost.
            fScrollBarsPending = false;
            UpdateScrollBars();
        });
    }
}

// Each call restarts the 50 ms wait, so layout begins only after the calls have paused. Calls made
// during a slice are ignored, since the slice decides by itself whether to go on.
void TextInteractorWidget::ScheduleLayOutOfRowsLeft() {
    // Typing goes on: later.
    constexpr int kPauseMs = 50;
    if (!fLayingOutRowsLeft) {
        fRowsLeftTimer.start(kPauseMs);
    }
}

// Does one portion of the layout, then returns to the event loop so that keys and painting get
// their turn between portions.
void TextInteractorWidget::LayOutSliceOfRowsLeft() {
    fLayingOutRowsLeft = true;
    bool more = false;
    try {
        more = PeekAtTextStore() != nullptr && LayOutRowsLeft();
    } catch (...) {
        // Without this reset, an exception would leave the flag set and ScheduleLayOutOfRowsLeft
        // would ignore every later request.
        fLayingOutRowsLeft = false;
        throw;
    }
    fLayingOutRowsLeft = false;
    if (more) {
        // A zero wait runs the next slice as soon as pending events are handled, without the pause
        // that typing asks for.
        fRowsLeftTimer.start(0);
    }
}

void TextInteractorWidget::UpdateScrollBars() {
    if (PeekAtTextStore() == nullptr) {
        return;
    }
    const int64_t page = GetWindowRect().height();
    const int64_t position = GetVerticalScrollPosition();
    // The range reaches at least to the current position, so setValue below is not cut back. With
    // a total of 1000, a page of 300 and a position of 750, last is 750 rather than 700. Text
    // shorter than the page, at position 0, gives the range 0 to 0.
    const int64_t last = std::max(GetTotalHeight() - page, position);
    // Changing the range or value makes Qt call scrollContentsBy. The flag keeps that call from
    // scrolling the text in answer to its own update.
    fSettingScrollBar = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(std::min<int64_t>(last, INT32_MAX)));
    bar->setPageStep(int(page));
    bar->setSingleStep(std::max(1, qRound(GetDefaultFontMetrics().height())));
    bar->setValue(int(std::min<int64_t>(position, INT32_MAX)));
    fSettingScrollBar = false;
}

void TextInteractorWidget::SetScrollBarType(VHSelect which, ScrollBarType type) {
    const Qt::ScrollBarPolicy policy = type == eScrollBarAlways     ? Qt::ScrollBarAlwaysOn
                                       : type == eScrollBarAsNeeded ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff;
    // Only the vertical policy reaches Qt. The horizontal bar keeps the policy set in the
    // constructor, while the base is told the type for either direction.
    if (which == v) {
        setVerticalScrollBarPolicy(policy);
    }
    TextInteractor::SetScrollBarType(which, type);
}

// The deltas are not needed: the bar's value is itself the vertical position in the text, so the
// new position is read from the bar. Scrolling caused by UpdateScrollBars is skipped.
void TextInteractorWidget::scrollContentsBy(int dx, int dy) {
    (void)dx;
    (void)dy;
    if (!fSettingScrollBar && PeekAtTextStore() != nullptr) {
        ScrollToVerticalPosition(verticalScrollBar()->value(), eDelayedUpdate);
    }
}

void TextInteractorWidget::SetSelection(size_t start, size_t end) {
    if (PeekAtTextStore() != nullptr) {
        // CaretRect follows the current selection, so the old caret's place must be queued for
        // repaint before the base changes the selection, and the new place after it. Otherwise the
        // old caret could stay on screen.
        viewport()->update(CaretRect());
    }
    TextInteractor::SetSelection(start, end);
    // The caret shows at once at its new place, even if the move fell in the dark half of a blink.
    fCaretOn = true;
    if (PeekAtTextStore() != nullptr) {
        viewport()->update(CaretRect());
    }
}

// The rectangle is two pixels wide, while paintEvent draws a caret one pixel wide at its left
// edge. It needs a text store, which callers check for or already rely on.
QRect TextInteractorWidget::CaretRect() {
    QRect r = GetCharWindowLocation(GetSelectionEnd());
    return QRect(r.left(), r.top(), 2, r.height());
}

void TextInteractorWidget::BlinkCaret() {
    fCaretOn = !fCaretOn;
    // A selected range has no caret, so there is nothing to repaint, but the blink state goes on
    // changing.
    if (GetSelectionStart() == GetSelectionEnd()) {
        viewport()->update(CaretRect());
    }
}

// Paints in layers: background, text, caret, drop caret, then the input-method composition on top.
// Without a text store only the background is painted.
void TextInteractorWidget::paintEvent(QPaintEvent* event) {
    fUpdatePending = false;
    QPainter painter(viewport());
    EraseBackground(painter, event->rect(), false);
    if (PeekAtTextStore() == nullptr) {
        return;
    }
    Draw(painter, event->rect(), false);
    const bool caretVisible =
        GetCaretShown() && fCaretOn && hasFocus() && GetSelectionStart() == GetSelectionEnd();
    if (caretVisible && fPreedit.isEmpty()) {
        QRect caret = CaretRect();
        painter.fillRect(QRect(caret.left(), caret.top(), 1, caret.height()),
                         GetEffectiveDefaultTextColor(eDefaultTextColor));
    }
    // The drop caret depends on neither focus nor blinking, since a drag may come from another
    // window while this one has no focus.
    if (fDropCaret) {
        QRect caret = GetCharWindowLocation(*fDropCaret);
        painter.fillRect(QRect(caret.left(), caret.top(), 1, caret.height()),
                         GetEffectiveDefaultTextColor(eDefaultTextColor));
    }
    if (!fPreedit.isEmpty()) {
        // The composition shows at the caret, over the text, underlined.
        QRect caret = CaretRect();
        QFont font = MakeQFont(GetDefaultFont());
        font.setUnderline(true);
        QFontMetrics metrics(font, this);
        QRect box(caret.left(), caret.top(), metrics.horizontalAdvance(fPreedit) + 2,
                  std::max(caret.height(), metrics.height()));
        // The composition is not in the text store, so the text beneath has not moved aside. The
        // filled box hides it to keep the composition readable.
        painter.fillRect(box, GetEffectiveDefaultTextColor(eDefaultBackgroundColor));
        painter.setFont(font);
        painter.setPen(GetEffectiveDefaultTextColor(eDefaultTextColor));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fPreedit);
    }
}

void TextInteractorWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    PlaceWindowRect();
    InvalidateScrollBarParameters();
}

// The common entry for typed characters, from keys and from the input method alike. Typing is
// refused with a beep when the text is not editable or the mouse is captured. Character 27 is
// dropped before that check, so it makes no beep.
void TextInteractorWidget::OnChar(char16_t theChar, UINT repeatCount, UINT flags) {
    (void)flags;
    if (theChar == 27) {
        return;
    }
    if (!IsEditable() || HasMouseCapture()) {
        OnBadUserInput();
        return;
    }
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    // A repeat count of 0 still types the character once.
    for (UINT i = 0; i < std::max(1u, repeatCount); ++i) {
        OnTypedNormalCharacter(theChar, false, modifiers & Qt::ShiftModifier, false,
                               modifiers & Qt::ControlModifier, modifiers & Qt::AltModifier);
    }
}

// Returns true when the key has been dealt with, including when it was refused with a beep, and
// false when keyPressEvent should go on with it. Shift extends the selection; Control widens Left,
// Right and Delete to words, and Home and End to the whole text.
bool TextInteractorWidget::HandleNavigationKey(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const CursorMovementAction action = shift ? eCursorExtendingSelection : eCursorMoving;
    const CursorMovementUnit charOrWord = control ? eCursorByWord : eCursorByChar;
    switch (event->key()) {
    case Qt::Key_Left:
        DoSingleCharCursorEdit(eCursorBack, charOrWord, action);
        break;
    case Qt::Key_Right:
        DoSingleCharCursorEdit(eCursorForward, charOrWord, action);
        break;
    case Qt::Key_Up:
        DoSingleCharCursorEdit(eCursorBack, eCursorByRow, action);
        break;
    case Qt::Key_Down:
        DoSingleCharCursorEdit(eCursorForward, eCursorByRow, action);
        break;
    case Qt::Key_Home:
        DoSingleCharCursorEdit(eCursorToStart, control ? eCursorByBuffer : eCursorByRow, action);
        break;
    case Qt::Key_End:
        DoSingleCharCursorEdit(eCursorToEnd, control ? eCursorByBuffer : eCursorByRow, action);
        break;
    case Qt::Key_PageUp:
        DoSingleCharCursorEdit(eCursorBack, eCursorByWindow, action);
        break;
    case Qt::Key_PageDown:
        DoSingleCharCursorEdit(eCursorForward, eCursorByWindow, action);
        break;
    case Qt::Key_Delete:
        if (shift) {
            SendEditCommand(ID_EDIT_CUT);
        } else if (!IsEditable()) {
            OnBadUserInput();
        } else {
            DoSingleCharCursorEdit(eCursorForward, charOrWord, eCursorDestroying);
        }
        break;
    case Qt::Key_Backspace:
        if (!control) {
            // keyPressEvent then passes the key's text to OnChar, so plain Backspace takes the
            // typing path, with the editable check made there.
            return false; // typed as a character
        }
        if (!IsEditable()) {
            OnBadUserInput();
        } else {
            DoSingleCharCursorEdit(eCursorBack, eCursorByWord, eCursorDestroying);
        }
        break;
    default:
        return false;
    }
    return true;
}

// The order matters: shortcuts come first, then navigation, then Enter and Escape, and what is
// left is typed as text. An ignored event goes on to the parent widget.
void TextInteractorWidget::keyPressEvent(QKeyEvent* event) {
    fCaretOn = true;
    struct Shortcut {
        QKeySequence::StandardKey key;
        UINT command;
    };
    static const Shortcut kShortcuts[] = {
        {QKeySequence::Copy, ID_EDIT_COPY},   {QKeySequence::Cut, ID_EDIT_CUT},
        {QKeySequence::Paste, ID_EDIT_PASTE}, {QKeySequence::Undo, ID_EDIT_UNDO},
        {QKeySequence::Redo, ID_EDIT_REDO},   {QKeySequence::SelectAll, ID_EDIT_SELECT_ALL},
    };
    for (const Shortcut& shortcut : kShortcuts) {
        if (event->matches(shortcut.key)) {
            // The result is not looked at: a shortcut whose command is disabled is still used up
            // here and does not reach the parent.
            SendEditCommand(shortcut.command);
            return;
        }
    }
    // The modifiers must be Control alone, so Ctrl+Shift+Y, for example, does not match here.
    if (event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_R || event->key() == Qt::Key_Y)) {
        SendEditCommand(ID_EDIT_REDO);
        return;
    }
    if (HandleNavigationKey(event)) {
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backtab:
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!fWantReturn) {
            // Ctrl+Enter still types a line feed; Enter goes to the dialog.
            if (event->modifiers() & Qt::ControlModifier) {
                OnChar(u'\n', 1, 0);
            } else {
                event->ignore();
            }
            return;
        }
        OnChar(u'\r', 1, 0);
        return;
    default:
        break;
    }
    // A key held with Ctrl, Alt or Meta is a command, never text: what no
    // shortcut took goes on to the window.
    const QString text = event->text();
    const bool command =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (text.isEmpty() || command) {
        event->ignore();
        return;
    }
    // Characters go in as UTF-16 units, so one outside the basic plane arrives as two calls to
    // OnChar, one for each surrogate.
    for (QChar c : text) {
        OnChar(c.unicode(), 1, 0);
    }
}

void TextInteractorWidget::inputMethodEvent(QInputMethodEvent* event) {
    if (!IsEditable()) {
        event->ignore();
        return;
    }
    const QString commit = event->commitString();
    if (event->replacementLength() > 0) {
        const size_t caret = GetSelectionEnd();
        // The replacement start is relative to the caret. With the caret at 10, a start of -3 and
        // a length of 3, the range 7 to 10 is selected, and the first committed character takes
        // its place. A range that would begin before the text is skipped.
        const qsizetype from = qsizetype(caret) + event->replacementStart();
        if (from >= 0) {
            SetSelection(size_t(from), size_t(from + event->replacementLength()));
        }
    }
    // Committed text arrives as typed characters, as it does from the
    // platform's input method.
    for (QChar c : commit) {
        OnChar(c.unicode(), 1, 0);
    }
    // The composition is kept outside the text store, for paintEvent to draw. The whole viewport
    // is repainted because the previous composition may have been longer.
    fPreedit = event->preeditString();
    viewport()->update();
    event->accept();
}

// Describes to the input method only the partition element that holds the caret, not the whole
// text. Positions are offsets from its start, so they match the surrounding text returned: a caret
// at 105 in an element starting at 100 is reported as 5.
QVariant TextInteractorWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    auto* self = const_cast<TextInteractorWidget*>(this);
    if (PeekAtTextStore() == nullptr) {
        return QAbstractScrollArea::inputMethodQuery(query);
    }
    const size_t caret = GetSelectionEnd();
    PartitionMarker* line = GetPartition()->GetPartitionElementContainingPosition(caret);
    const size_t lineStart = line->GetStart();
    switch (query) {
    case Qt::ImEnabled:
        return IsEditable();
    case Qt::ImCursorRectangle: {
        // The caret is in viewport coordinates, while Qt expects those of the widget, so the
        // viewport's offset is added. This query also passes the caret's screen position to
        // InputMethod.
        QRect caretRect = self->CaretRect().translated(viewport()->pos());
        InputMethod::Get().NotifyPosition(mapToGlobal(caretRect.bottomLeft()));
        return caretRect;
    }
    case Qt::ImFont:
        return MakeQFont(GetDefaultFont());
    case Qt::ImCursorPosition:
        return int(caret - lineStart);
    case Qt::ImAnchorPosition:
        // An anchor before this element would give a negative offset, so it is moved up to the
        // element's start and reported as 0.
        return int(std::max(lineStart, GetSelectionAnchor()) - lineStart);
    case Qt::ImSurroundingText: {
        const size_t end = std::min(line->GetEnd(), GetLength());
        return QString::fromStdU16String(GetTextStore().GetText(lineStart, end));
    }
    case Qt::ImCurrentSelection:
        return QString::fromStdU16String(
            GetTextStore().GetText(GetSelectionStart(), GetSelectionEnd()));
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// Serves both press and double-click events, because Qt sends a double-click in place of the
// second press. Clicks are counted here, which also allows triple clicks.
void TextInteractorWidget::ButtonDown(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || PeekAtTextStore() == nullptr) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    if (fLastClick.isValid() && fLastClick.elapsed() < QApplication::doubleClickInterval() &&
        (point - fLastClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        // Runs 1, 2, 3 and back to 1, so a fourth quick click counts as a single one. Each press
        // is compared with the one just before it, both in time and in distance.
        fClicks = fClicks % 3 + 1;
    } else {
        fClicks = 1;
    }
    fLastClick.restart();
    fLastClickPoint = point;
    fTracking = true;
    fLastMouse = point;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // A plain press on selected text may begin a drag, so the selection must survive it.
    // mouseMoveEvent or mouseReleaseEvent decides later which it was.
    if (fClicks == 1 && !extend && DragStartsAt(point)) {
        fDragCandidate = true;
        fPressPoint = point;
        return;
    }
    ProcessSimpleClick(point, fClicks, extend);
}

bool TextInteractorWidget::DragStartsAt(const QPoint& point) {
    return fDragEnabled && GetSelectionStart() != GetSelectionEnd() &&
           GetTextWindowRegion(GetSelectionStart(), GetSelectionEnd()).contains(point);
}

void TextInteractorWidget::mousePressEvent(QMouseEvent* event) {
    ButtonDown(event);
}

void TextInteractorWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    ButtonDown(event);
}

void TextInteractorWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!fTracking) {
        return;
    }
    const QPoint point = event->position().toPoint();
    fLastMouse = point;
    if (fDragCandidate) {
        if ((point - fPressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            // Both flags are cleared first because StartDrag does not return until the drag is
            // over, and the gesture no longer selects text.
            fDragCandidate = false;
            fTracking = false;
            StartDrag();
        }
        return;
    }
    WhileSimpleMouseTracking(point);
    // Beyond the top or bottom edge a timer takes over, since a mouse held still sends no move
    // events to scroll by.
    if (point.y() < 0 || point.y() >= viewport()->height()) {
        if (!fAutoScroll.isActive()) {
            fAutoScroll.start();
        }
    } else {
        fAutoScroll.stop();
    }
}

void TextInteractorWidget::mouseReleaseEvent(QMouseEvent* event) {
    (void)event;
    if (fDragCandidate) {
        // A click inside the selection that dragged nothing places the caret.
        fDragCandidate = false;
        fTracking = false;
        ProcessSimpleClick(fPressPoint, 1, false);
    }
    fTracking = false;
    fAutoScroll.stop();
}

void TextInteractorWidget::AutoScroll() {
    if (!fTracking) {
        fAutoScroll.stop();
        return;
    }
    ScrollByRows(fLastMouse.y() < 0 ? -1 : 1);
    // After scrolling, the same mouse point lies over other text, so tracking from it again
    // extends the selection.
    WhileSimpleMouseTracking(fLastMouse);
}

void TextInteractorWidget::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier) ||
        PeekAtTextStore() == nullptr) {
        event->ignore();
        return;
    }
    // Devices with fine steps send less than 120 at a time, so the rest is carried over: three
    // deltas of 50 make 150, which scrolls one notch and leaves 30. Division rounds toward zero,
    // so scrolling the other way works alike. A remainder from the opposite direction is dropped,
    // and a reversal takes effect at once.
    const int delta = event->angleDelta().y();
    if ((delta > 0) != (fWheelRemainder > 0) && fWheelRemainder != 0) {
        fWheelRemainder = 0;
    }
    fWheelRemainder += delta;
    const int notches = fWheelRemainder / 120;
    fWheelRemainder %= 120;
    if (notches != 0) {
        ScrollByRows(-notches * QApplication::wheelScrollLines());
    }
    event->accept();
}

void TextInteractorWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    InputMethod::Get().ForgetPosition();
    SetCaretShown(true);
    fCaretOn = true;
    if (QApplication::cursorFlashTime() > 0) {
        // The flash time covers a full cycle, so half of it is one phase: 1000 ms gives 500 on and
        // 500 off. With a flash time of 0 the timer is not started and the caret stays lit.
        fCaretBlink.start(QApplication::cursorFlashTime() / 2);
    }
    viewport()->update();
}

void TextInteractorWidget::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    fCaretBlink.stop();
    SetCaretShown(false);
    viewport()->update();
}

bool TextInteractorWidget::focusNextPrevChild(bool next) {
    // Returning false makes Qt deliver Tab as a key press, so it reaches keyPressEvent and is
    // typed.
    return fTabChangesFocus && QAbstractScrollArea::focusNextPrevChild(next);
}

// Runs a whole drag of the selection and, after a move to elsewhere, removes the text here. Moving
// is offered only when the text is editable.
void TextInteractorWidget::StartDrag() {
    const size_t start = GetSelectionStart();
    const size_t end = GetSelectionEnd();
    auto* data = new QMimeData;
    MimeDataWriterFlavorPackage package(data);
    ExternalizeFlavors(package, start, end);
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, so it is not deleted here.
    drag->setMimeData(data);
    // Must be reset before exec, since dropEvent of this same widget may set it while exec is
    // running.
    fDroppedIntoSelf = false;
    // Remembered because events are handled during the drag. If the text has changed by its end,
    // start and end may cover other text, and nothing is removed.
    const uint64_t state = GetTextStore().GetTextState();
    const bool editable = IsEditable();
    const Qt::DropAction action =
        drag->exec(editable ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction,
                   editable ? Qt::MoveAction : Qt::CopyAction);
    // Moved out to another window: the text leaves this one.
    if (action == Qt::MoveAction && !fDroppedIntoSelf && editable &&
        GetTextStore().GetTextState() == state) {
        SetSelection(start, end);
        // Ends the current typing group, so that undoing the removal does not undo earlier typing
        // with it.
        BreakInGroupedCommands();
        InteractiveReplace(u"", GetCommandNames().drag);
    }
}

void TextInteractorWidget::dragEnterEvent(QDragEnterEvent* event) {
    MimeDataReaderFlavorPackage package(event->mimeData());
    if (IsEditable() && MakeDefaultInternalizer()->CanInternalize(package)) {
        // Qt sends move and drop events only after the enter event has been accepted, so unusable
        // data is turned away here.
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TextInteractorWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (!IsEditable()) {
        event->ignore();
        return;
    }
    fDropCaret = GetCharAtWindowLocation(event->position().toPoint());
    viewport()->update();
    event->acceptProposedAction();
}

void TextInteractorWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    (void)event;
    fDropCaret.reset();
    viewport()->update();
}

void TextInteractorWidget::dropEvent(QDropEvent* event) {
    fDropCaret.reset();
    viewport()->update();
    if (!IsEditable()) {
        event->ignore();
        return;
    }
    const size_t position = GetCharAtWindowLocation(event->position().toPoint());
    // A drop from this widget moves the text unless Control is held; with Control it falls through
    // and is inserted as a copy, like data from outside.
    if (event->source() == this && !(event->modifiers() & Qt::ControlModifier)) {
        // MoveSelectionTo already takes the text from its old place. The flag stops StartDrag from
        // deleting it again when exec reports a move.
        fDroppedIntoSelf = true;
        MoveSelectionTo(position);
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    MimeDataReaderFlavorPackage package(event->mimeData());
    // The equal start and end make this a pure insertion, so the present selection is not
    // replaced. The drop is accepted only if the package offered usable text.
    if (InternalizeBestFlavor(package, position, position, GetCommandNames().drop)) {
        event->acceptProposedAction();
        setFocus(Qt::MouseFocusReason);
    }
}
