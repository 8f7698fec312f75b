/*
 * Draws and scrolls a list whose item texts are fetched when rows are measured or painted. fTop is
 * the first item shown; BuildRowTops lays the rows out from it into fRowTops, a cache read by
 * painting, hit tests and visibility checks, and cleared when the top, the item count, the font or
 * the window size changes. Scroll bar actions go through OnVScroll to ScrollTo, which clamps the
 * top. Clicks and Enter go to the owner, whose default makes the item current and brings it into
 * view. Inside a row taller than the window, fRowOffset moves instead of fTop.
 */
#include "framework/mfcbiglistbox.h"

#include "framework/textconversions.h"
#include "platform/led/textfont.h"
#include "platform/ui/qtext.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

void MFCBigListBoxOwner::OnItemChosen(MFCBigListBox* list, int index) {
    // SetCurrent comes first because it works out fTallRow, which EnsureVisible reads.
    list->SetCurrent(index, true, true);
    list->EnsureVisible(index);
}

MFCBigListBox::MFCBigListBox(MFCBigListBoxOwner* owner, QWidget* parent)
    : QAbstractScrollArea(parent), fOwner(owner), fFont(font()) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* bar = verticalScrollBar();
    // Listening to actions rather than to value changes keeps SetScrollBar's own setValue from
    // scrolling the list again.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            OnVScroll(SB_LINEUP, 0);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            OnVScroll(SB_LINEDOWN, 0);
            break;
        case QAbstractSlider::SliderPageStepSub:
            OnVScroll(SB_PAGEUP, 0);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            OnVScroll(SB_PAGEDOWN, 0);
            break;
        case QAbstractSlider::SliderToMinimum:
            OnVScroll(SB_TOP, 0);
            break;
        case QAbstractSlider::SliderToMaximum:
            OnVScroll(SB_BOTTOM, 0);
            break;
        case QAbstractSlider::SliderMove:
            // The slider position has already moved when the action is reported; the bar's value
            // follows only after this handler.
            OnVScroll(SB_THUMBTRACK, bar->sliderPosition());
            break;
        default:
            break;
        }
        // The slider takes the list's top, not its own step.
        bar->setSliderPosition(fTop);
    });
}

MFCBigListBox::~MFCBigListBox() = default;

void MFCBigListBox::GetItemTexts(std::vector<std::u16string>& list, int first, int last) {
    list.clear();
    for (int i = first; i <= last; ++i) {
        list.push_back(GetItemText(i));
    }
}

void MFCBigListBox::SetListFont(const LOGFONTA& font) {
    fFont = MakeQFont(TextFontFromLogFont(font));
    // The cached tops were measured with the old font.
    fRowTops.clear();
    viewport()->update();
}

void MFCBigListBox::SetItemCount(int count) {
    if (count != fItemCount) {
        fItemCount = count;
        Recalc(true);
    }
}

// An empty item is measured as one "W", so it still takes a line; so is every item of a
// single-line list, whose rows are therefore equally high and need no text fetched. The 4 added is
// the inset of 2 pixels above and below that DrawItem takes off again.
int MFCBigListBox::GetItemHeight(int index) {
    if (!fSingleLine && index >= fItemCount) {
        return 0;
    }
    std::u16string text;
    if (!fSingleLine && index >= 0) {
        text = GetItemText(index);
    }
    if (text.empty()) {
        text.assign(1, u'W');
    }
    QRect rect(0, 0, fSingleLine ? 1000000000 : viewport()->width() - 4, 0);
    return MeasureItemText(text, rect, !fSingleLine) + 4;
}

int MFCBigListBox::LineHeight() {
    QRect rect(0, 0, viewport()->width() - 4, 0);
    return MeasureItemText(u"HiMom", rect, !fSingleLine) + 4;
}

// There is one entry more than rows, so entry i + 1 is the bottom of row i. Entries start out just
// below the window and are overwritten down to the end of the last item. With 5 items, a capacity
// of 5, fTop 2 and rows 20 high in a window of 100, the tops are 0, 20, 40, 60, 101, 101.
void MFCBigListBox::BuildRowTops() {
    if (!fRowTops.empty()) {
        return;
    }
    const int clientHeight = viewport()->height();
    fRowTops.assign(size_t(fRowCapacity) + 1, clientHeight + 1);
    int y = 0;
    for (int i = 0; i <= fRowCapacity; ++i) {
        if (fTop + i > fItemCount) {
            break; // rows past the one after the last item lie below the window
        }
        fRowTops[size_t(i)] = y;
        if (i < fRowCapacity && fTop + i < fItemCount) {
            y += GetItemHeight(fTop + i);
        }
    }
}

int MFCBigListBox::GetVisibleCount() {
    BuildRowTops();
    const int clientHeight = viewport()->height();
    int visible = 0;
    for (int i = 0; i < fRowCapacity && fTop + i < fItemCount; ++i) {
        if (fRowTops[size_t(i) + 1] <= clientHeight) {
            ++visible;
        }
    }
    // At least 1, so that paging still moves the list when not even one row fits.
    return std::max(visible, 1);
}

// Empty for an item that is out of range or starts below the window. A row cut by the bottom edge
// keeps its full height.
QRect MFCBigListBox::GetItemRect(int index) {
    BuildRowTops();
    const int i = index - fTop;
    if (i < 0 || i >= fRowCapacity || index >= fItemCount ||
        fRowTops[size_t(i)] >= viewport()->height()) {
        return QRect();
    }
    return QRect(0, fRowTops[size_t(i)], viewport()->width(),
                 fRowTops[size_t(i) + 1] - fRowTops[size_t(i)]);
}

void MFCBigListBox::SetScrollBar() {
    fSettingBar = true;
    QScrollBar* bar = verticalScrollBar();
    // The page is one more than the visible rows, which makes the largest value the same as the
    // last top ScrollTo allows: 100 items with 9 visible give a page of 10 and a maximum of 91.
    const int page = GetVisibleCount() + 1;
    bar->setRange(0, std::max(0, fItemCount - page + 1));
    bar->setPageStep(page);
    bar->setValue(fTop);
    fSettingBar = false;
}

void MFCBigListBox::Recalc(bool erase) {
    (void)erase;
    fRowTops.clear();
    fCurrent = fItemCount == 0 ? -1 : std::min(fCurrent, fItemCount - 1);
    fAnchor = fCurrent;
    const int clientHeight = viewport()->height();
    if (fItemCount < fRowCapacity) {
        fRowCapacity = fItemCount;
    } else {
        // The capacity bounds how many rows are laid out: one per 10 pixels of height, but no more
        // than there are items. With 1000 items a window 300 high gets 30. A window made smaller
        // does not reduce it.
        fRowCapacity = std::max(fRowCapacity, std::min(fItemCount, clientHeight / 10));
    }
    // Rows that leave the bottom of the window empty: one row more from above.
    int used = 0;
    for (int i = fTop; i < fItemCount && used <= clientHeight; ++i) {
        used += GetItemHeight(i);
    }
    if (clientHeight - used > 20 && fTop > 1) {
        --fTop;
        fRowTops.clear();
    }
    SetScrollBar();
    viewport()->update();
}

void MFCBigListBox::ScrollTo(int top, bool invalidate) {
    (void)invalidate;
    // Callers may pass a top out of range: SB_TOP asks for fTop - fItemCount and SB_BOTTOM for
    // fTop + fItemCount, and the clamp turns these into the ends of the list.
    top = std::clamp(top, 0, std::max(0, fItemCount - GetVisibleCount()));
    if (top == fTop) {
        return;
    }
    fTop = top;
    fRowOffset = 0;
    fTallRow = false;
    // Must be cleared before SetScrollBar, which counts the visible rows from the new top.
    fRowTops.clear();
    // A row taller than the window is scrolled inside (lists that wrap).
    if (!fSingleLine && fTop < fItemCount && GetItemHeight(fTop) > viewport()->height()) {
        fTallRow = true;
    }
    SetScrollBar();
    viewport()->update();
}

void MFCBigListBox::EnsureVisible(int index) {
    if (index < 0) {
        return;
    }
    BuildRowTops();
    const int i = index - fTop;
    const int clientHeight = viewport()->height();
    if (i >= 0 && i < fRowCapacity && index < fItemCount) {
        if (fRowTops[size_t(i) + 1] <= clientHeight) {
            return;
        }
        // The row is cut by the bottom edge, so the list moves on by one row. A row taller than
        // the window could never fit and is left where it is.
        if (fRowTops[size_t(i)] < clientHeight) {
            if (!fTallRow) {
                ScrollTo(fTop + 1);
            }
            return;
        }
    }
    // An item above the top or below the window becomes the top, as far as the clamp in ScrollTo
    // lets it.
    ScrollTo(index);
}

void MFCBigListBox::RepaintRow(int index, bool invert) {
    (void)invert;
    if (index >= 0) {
        viewport()->update(GetItemRect(index));
    }
}

void MFCBigListBox::SetCurrent(int index, bool invert, bool setAnchor) {
    if (index == fCurrent) {
        return;
    }
    // The rows that may lose their frame or inversion are marked while the fields still hold the
    // old indexes.
    RepaintRow(fCurrent, invert);
    RepaintRow(fAnchor, invert);
    fCurrent = index;
    if (setAnchor) {
        fAnchor = index;
    }
    // DrawItem shifts the text by this offset whatever the row, so it must not outlive the row it
    // was set for.
    fRowOffset = 0;
    fTallRow = false;
    RepaintRow(fCurrent, invert);
    if (!fSingleLine && index >= 0 && GetItemHeight(index) > viewport()->height()) {
        fTallRow = true;
    }
}

// Only the height of the point counts. A row owns its top pixel but not the one at its bottom, so
// neighbours never both match; a point below the last item gives -1.
int MFCBigListBox::HitTest(const QPoint& point) {
    BuildRowTops();
    for (int i = 0; i < fRowCapacity && fTop + i < fItemCount; ++i) {
        if (point.y() >= fRowTops[size_t(i)] && point.y() < fRowTops[size_t(i) + 1] &&
            fRowTops[size_t(i)] < viewport()->height()) {
            return fTop + i;
        }
    }
    return -1;
}

void MFCBigListBox::OnClick(const QPoint& point, bool doubleClick) {
    (void)doubleClick;
    setFocus(Qt::MouseFocusReason);
    const int index = HitTest(point);
    // A click below the last item only takes the focus.
    if (index != -1 && fOwner != nullptr) {
        fOwner->OnItemChosen(this, index);
    }
}

void MFCBigListBox::DrawItem(QPainter& painter, const std::u16string& text, const QRect& rect,
                             int row) {
    DrawItemText(painter, text, rect.adjusted(2, 2, -2, -2).translated(0, -fRowOffset),
                 !fSingleLine);
    if (row == fCurrent) {
        DrawFocus(painter, rect, row);
    }
    // Done last, because XOR with white inverts the pixels already there: text drawn afterwards
    // would not be inverted.
    if (row == fAnchor) {
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(rect, Qt::white); // inverted
        painter.restore();
    }
}

void MFCBigListBox::DrawFocus(QPainter& painter, const QRect& rect, int row) {
    // The inverted anchor row gets no frame, so the dots show only while the current item and the
    // anchor differ.
    if (row != fAnchor) {
        painter.save();
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle's size,
        // hence the -1.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

void MFCBigListBox::DrawItemText(QPainter& painter, const std::u16string& text, const QRect& rect,
                                 bool wrap) {
    // The plain list draws 8-bit text in the ANSI code page.
    const QString shown = QStringFromAnsi(WideToMultiByte(text));
    if (wrap) {
        painter.drawText(rect, Qt::TextWordWrap, shown);
    } else {
        painter.drawText(rect, Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(shown, Qt::ElideRight, rect.width()));
    }
}

int MFCBigListBox::MeasureItemText(const std::u16string& text, QRect& rect, bool wrap) {
    // Converted just as in DrawItemText, since a character changed by the code page can change the
    // width and with it the line breaks. An override of one of the two methods should keep to the
    // other.
    const QString shown = QStringFromAnsi(WideToMultiByte(text));
    QFontMetrics metrics(fFont);
    QRect bounds =
        metrics.boundingRect(rect.left(), rect.top(), wrap ? rect.width() : 1000000000, 1000000000,
                             wrap ? Qt::TextWordWrap : Qt::TextSingleLine, shown);
    return bounds.height();
}

void MFCBigListBox::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setBackground(palette().color(QPalette::Base));
    painter.setFont(fFont);
    painter.setPen(palette().color(QPalette::Text));
    BuildRowTops();
    for (int i = 0; i < fRowCapacity && fTop + i < fItemCount; ++i) {
        const QRect rect = GetItemRect(fTop + i);
        // This row starts below the window, and those after it lie lower still.
        if (rect.isEmpty()) {
            break;
        }
        DrawItem(painter, GetItemText(fTop + i), rect, fTop + i);
    }
}

void MFCBigListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The width decides where wrapped items break and the height how many rows fit.
    Recalc(true);
}

void MFCBigListBox::mousePressEvent(QMouseEvent* event) {
    OnClick(event->position().toPoint(), false);
}

void MFCBigListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    OnClick(event->position().toPoint(), true);
}

void MFCBigListBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Execute:
        if (fOwner != nullptr) {
            // The owner gets -1 when there is no current item; the default OnItemChosen then does
            // nothing.
            fOwner->OnItemChosen(this, fCurrent);
        }
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        fRowOffset = 0;
        const bool up = event->key() == Qt::Key_Up;
        // Without a current item neither arrow key moves.
        const bool atEnd = fCurrent < 0 || (up ? fCurrent == 0 : fCurrent >= fItemCount - 1);
        if (!atEnd) {
            // The anchor is left to SyncAnchor, which a subclass may override. SetCurrent has not
            // repainted for that change, so the whole view is updated afterwards.
            SetCurrent(fCurrent + (up ? -1 : 1), false, false);
            SyncAnchor();
            viewport()->update();
        }
        EnsureCurrentVisible();
        return;
    }
    default:
        // Page Up and Page Down become scroll bar actions in the base class and come back through
        // OnVScroll.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void MFCBigListBox::scrollContentsBy(int dx, int dy) {
    (void)dx;
    (void)dy; // the list scrolls through OnVScroll
}

void MFCBigListBox::OnVScroll(int code, int position) {
    const int clientHeight = viewport()->height();
    switch (code) {
    case SB_LINEUP:
        if (fTallRow && fRowOffset > 0) {
            fRowOffset = std::max(0, fRowOffset - LineHeight());
            viewport()->repaint();
        } else {
            const int old = fTop;
            // Remembered here because ScrollTo resets both fTallRow and the offset.
            const bool tall = fTallRow;
            ScrollTo(fTop - 1);
            if (fTop != old && tall) {
                fTallRow = true;
                // Moving up out of a tall row shows the end of the row above first: one 250 high
                // in a window of 200 starts at offset 50.
                fRowOffset = std::max(0, GetItemHeight(fTop) - clientHeight);
            }
        }
        break;
    case SB_LINEDOWN: {
        // The offset at which the row's end meets the bottom of the window. For a row 250 high in
        // a window of 200 and a line step of 20, the offsets are 20, 40, 50, and the next step
        // goes on to the next item.
        const int limit = fTop < fItemCount ? GetItemHeight(fTop) - clientHeight : 0;
        if (fTallRow && fRowOffset < limit) {
            fRowOffset = std::min(limit, fRowOffset + LineHeight());
            viewport()->repaint();
        } else {
            ScrollTo(fTop + 1);
        }
        break;
    }
    case SB_PAGEUP:
        ScrollTo(fTop - GetVisibleCount());
        break;
    case SB_PAGEDOWN:
        ScrollTo(fTop + GetVisibleCount());
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(position);
        break;
    case SB_TOP:
        ScrollTo(fTop - fItemCount);
        break;
    case SB_BOTTOM:
        ScrollTo(fTop + fItemCount);
        break;
    default:
        break;
    }
}
