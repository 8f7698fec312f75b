/*
 * Shows a list whose texts live in fItems while the Qt rows stay blank, the row number being the
 * index into both. Inserting, deleting and clearing must therefore change the two together. The
 * item drawer reads fItems to paint and measure, and Refill rebuilds the rows when their heights
 * may have changed. The highlight is kept apart from Qt's current row and is dropped on Enter, a
 * mouse press or loss of focus.
 */
#include "framework/listbox_led.h"

#include "framework/controlnotification.h"
#include "framework/ledtext.h"
#include "platform/led/textfont.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

// Draws and measures the items as the control's owner drawing does.
class ListBox_Led::ItemDrawer : public QStyledItemDelegate {
public:
    // The list is the parent and so deletes the drawer, which keeps the reference valid.
    explicit ItemDrawer(ListBox_Led& list) : QStyledItemDelegate(&list), fList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        // The texts and the Qt rows change one after the other, so a row may briefly have no text.
        if (row < 0 || size_t(row) >= fList.fItems.size()) {
            return;
        }
        painter->save();
        painter->setFont(fList.fFont);
        painter->setPen(fList.palette().color(QPalette::Text));
        painter->setBackground(fList.fBackground);
        const QRect rect = option.rect;
        painter->fillRect(rect.adjusted(0, 0, 1, 1), fList.fBackground);
        // Three pixels above and five below make up the eight that MeasureItem adds: a text 16
        // high gets a row 24 high.
        DrawLedText(*painter, fList.fItems[size_t(row)], rect.adjusted(0, 3, 0, -5),
                    !fList.fFixedHeight);
        if (option.state & QStyle::State_Selected) {
            painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter->fillRect(rect, Qt::white); // inverted
            // Set back before the focus frame is drawn, or the frame would be combined with the
            // row by XOR as well.
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        // With a highlight set, the frame also goes to the highlighted row, though the selected
        // row stays inverted.
        const bool focused = (option.state & QStyle::State_HasFocus) ||
                             (fList.fHighlight != -1 && fList.GetSelectionOrHighlight() == row);
        if (focused) {
            painter->setPen(QPen(fList.palette().color(QPalette::Text), 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel beyond its rectangle to the right and below,
            // so it is shrunk to stay inside the row.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return fList.MeasureItem(index.row());
    }

private:
    ListBox_Led& fList;
};

ListBox_Led::ListBox_Led(bool fixedHeightItems, QWidget* parent)
    : QListWidget(parent), fFixedHeight(fixedHeightItems),
      fBackground(palette().color(QPalette::Base)), fFont(font()) {
    setItemDelegate(new ItemDrawer(*this));
    // Lets the view take one item's size for all of them, which wrapped items of differing heights
    // would not allow.
    setUniformItemSizes(fixedHeightItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this] { viewport()->update(); });
}

ListBox_Led::~ListBox_Led() = default;

void ListBox_Led::SetFont(const LOGFONTA& font, bool refill) {
    fFont = MakeQFont(TextFontFromLogFont(font));
    if (refill) {
        Refill();
    }
}

QSize ListBox_Led::MeasureItem(int index) const {
    if (index < 0 || size_t(index) >= fItems.size()) {
        return QSize(0, 0);
    }
    const QSize size = MeasureLedText(fFont, viewport(), fItems[size_t(index)],
                                      QRect(0, 0, viewport()->width(), 10000), !fFixedHeight);
    return QSize(size.width(), size.height() + 8);
}

int ListBox_Led::InsertString(int index, const std::u16string& text) {
    // Handled before the clamp, which would turn -1 into 0. Other values are limited: with three
    // items, 7 becomes 3.
    if (index == -1) {
        index = count();
    }
    index = std::clamp(index, 0, int(fItems.size()));
    // The text goes in before the Qt row, so it is there when the new row is measured. The row can
    // be added at the end wherever the text goes, since all rows are blank.
    fItems.insert(fItems.begin() + index, text);
    addItem(QString()); // the list itself holds an empty text per item
    return index;
}

void ListBox_Led::InsertStrings(int index, const std::vector<std::u16string>& texts) {
    if (texts.empty()) {
        return;
    }
    setUpdatesEnabled(false);
    if (index == -1) {
        index = count();
    }
    for (const std::u16string& text : texts) {
        // Each text follows the one before: two texts inserted at 2 land at 2 and 3.
        index = InsertString(index, text) + 1;
    }
    setUpdatesEnabled(true);
    viewport()->update();
}

void ListBox_Led::DeleteString(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    // takeItem gives up ownership, so the item has to be deleted here.
    delete takeItem(index);
    if (!fRefilling && !fItems.empty()) {
        fItems.erase(fItems.begin() + std::min(index, int(fItems.size()) - 1));
    }
}

void ListBox_Led::ResetContent() {
    // While this is set, DeleteString leaves fItems alone, as it is emptied whole below.
    fRefilling = true;
    clear();
    fItems.clear();
    fRefilling = false;
}

void ListBox_Led::Refill() {
    setUpdatesEnabled(false);
    // The selection and the texts are both saved first, because ResetContent wipes them.
    const int selected = currentRow();
    std::vector<std::u16string> items = fItems;
    ResetContent();
    InsertStrings(-1, items);
    fHighlight = -1;
    SetCurSel(selected);
    setUpdatesEnabled(true);
}

void ListBox_Led::SetCurSel(int index) {
    setCurrentRow(index);
    // A negative index also clears the selection, so no row stays inverted.
    if (index < 0) {
        clearSelection();
    }
}

void ListBox_Led::SetHighlightMode(bool on) {
    if (on == fHighlightMode) {
        return;
    }
    fHighlightMode = on;
    if (!on) {
        SetHighlight(-1);
    }
}

void ListBox_Led::SetHighlight(int index) {
    // Mouse presses and focus changes call this each time, mostly with nothing to clear; the early
    // return saves a repaint.
    if (index == fHighlight) {
        return;
    }
    fHighlight = index;
    viewport()->update();
    if (index >= 0 && index < count()) {
        scrollToItem(item(index), QAbstractItemView::EnsureVisible);
    }
}

int ListBox_Led::GetSelectionOrHighlight() const {
    return fHighlightMode && fHighlight != -1 ? fHighlight : currentRow();
}

void ListBox_Led::keyPressEvent(QKeyEvent* event) {
    if (!fHighlightMode) {
        QListWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Execute:
        if (fHighlight != -1) {
            // Copied because the next call resets fHighlight. The owner is notified last, so it
            // already finds the new selection.
            const int chosen = fHighlight;
            SetHighlight(-1);
            SetCurSel(chosen);
            SendControlNotification(this, LBN_SELCHANGE);
        }
        // Enter is used up even when nothing is highlighted.
        return;
    case Qt::Key_Up: {
        // Without a highlight, movement starts at the selection: with row 0 selected, Down
        // highlights row 1.
        const int from = fHighlight == -1 ? currentRow() : fHighlight;
        SetHighlight(std::max(0, from - 1));
        return;
    }
    case Qt::Key_Down: {
        const int from = fHighlight == -1 ? currentRow() : fHighlight;
        // In an empty list the limit is -1, so there is still no highlight.
        SetHighlight(std::min(count() - 1, from + 1));
        return;
    }
    default:
        QListWidget::keyPressEvent(event);
    }
}

void ListBox_Led::mousePressEvent(QMouseEvent* event) {
    SetHighlight(-1);
    QListWidget::mousePressEvent(event);
}

void ListBox_Led::focusOutEvent(QFocusEvent* event) {
    SetHighlight(-1);
    QListWidget::focusOutEvent(event);
}

void ListBox_Led::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    // Wrapped items take new heights at a new width.
    if (!fFixedHeight && viewport()->width() != fMeasuredWidth) {
        // Stored before refilling, so that a resize to the same width during the refill does not
        // start another.
        fMeasuredWidth = viewport()->width();
        Refill();
    }
}
