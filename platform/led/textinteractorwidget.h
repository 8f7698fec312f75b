#pragma once
// The window of a text interactor: a Qt scroll area whose viewport shows the
// imager's rows, and which turns Qt's events into the interactor's
// operations: paint, keys (typed characters go through OnChar, the
// platform's character message), input-method composition and commit, mouse
// clicks with their count, drags with auto-scroll, drag and drop, the wheel,
// focus, and the vertical scroll bar.

#include "platform/led/textinteractor.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QMargins>
#include <QTimer>

class TextInteractorWidget : public QAbstractScrollArea, public TextInteractor {
public:
    explicit TextInteractorWidget(QWidget* parent = nullptr);
    ~TextInteractorWidget() override;

    // Read-only text takes no typing, pasting or dropping.
    bool IsReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool readOnly);
    bool IsEditable() const override { return !fReadOnly && isEnabled(); }

    // Space between the viewport's edges and the text.
    QMargins GetDefaultWindowMargins() const { return fWindowMargins; }
    void SetDefaultWindowMargins(const QMargins& margins);

    // Tab moves the focus to the next control instead of being typed.
    void SetTabChangesFocus(bool on) { fTabChangesFocus = on; }
    // Enter is typed as a line feed; otherwise it is left to the parent
    // (a dialog's default button).
    void SetWantReturn(bool on) { fWantReturn = on; }
    // The selection can be dragged to another place or window.
    void SetDragEnabled(bool on) { fDragEnabled = on; }

    // A paint asked for later has not happened yet.
    bool HasPendingUpdate() const { return fUpdatePending; }
    // The mouse button is down and tracked by this window.
    bool HasMouseCapture() const { return fTracking; }
    // The text being composed by the input method, not yet in the text.
    const QString& GetPreeditText() const { return fPreedit; }

    // Sends a command id through the interactor when its update-UI enables it.
    bool SendEditCommand(UINT id);

    void RefreshWindowRect(const QRect& windowRect, UpdateMode mode) override;
    void UpdateScrollBars() override;
    void SetScrollBarType(VHSelect which, ScrollBarType type) override;
    void SetSelection(size_t start, size_t end) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    // A character typed (the platform's character message): the base types
    // it unless the window is read-only (a beep) or it is Escape.
    virtual void OnChar(char16_t theChar, UINT repeatCount, UINT flags);
    // Whether pressing the button at `point` may start dragging the
    // selection: the base says so inside the selection, when dragging is on.
    virtual bool DragStartsAt(const QPoint& point);
    // Keys that type nothing (arrows, Home, End, page keys, Delete).
    virtual bool HandleNavigationKey(QKeyEvent* event);
    // Where window rectangles come from: the viewport less the margins.
    virtual void PlaceWindowRect();
    void InvalidateScrollBarParameters() override;
    // Rows left for later are laid out a slice at a time once the window has
    // been idle for a moment (no layout has left rows since).
    void ScheduleLayOutOfRowsLeft() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ButtonDown(QMouseEvent* event);
    void StartDrag();
    void AutoScroll();
    QRect CaretRect();
    void BlinkCaret();
    void LayOutSliceOfRowsLeft();

    bool fReadOnly = false;
    QMargins fWindowMargins{2, 1, 2, 1};
    bool fTabChangesFocus = false;
    bool fWantReturn = true;
    bool fDragEnabled = true;
    bool fTracking = false;
    bool fDragCandidate = false;
    bool fDroppedIntoSelf = false;
    QPoint fPressPoint;
    QPoint fLastMouse;
    unsigned fClicks = 0;
    QElapsedTimer fLastClick;
    QPoint fLastClickPoint;
    QTimer fAutoScroll;
    QTimer fCaretBlink;
    bool fCaretOn = true;
    QString fPreedit;
    std::optional<size_t> fDropCaret;
    bool fScrollBarsPending = false;
    QTimer fRowsLeftTimer;
    bool fLayingOutRowsLeft = false;
    bool fUpdatePending = false;
    bool fSettingScrollBar = false;
    int fWheelRemainder = 0;
};
