#pragma once
// A list box whose Unicode item texts the control holds itself and draws
// with the text kit (word-wrapped unless its items have one fixed height),
// with an optional keyboard highlight that moves without changing the
// selection until Enter makes it the selection.

#include "platform/win/wintypes.h"

#include <QColor>
#include <QFont>
#include <QListWidget>

#include <string>
#include <vector>

class ListBox_Led : public QListWidget {
public:
    // `fixedHeightItems`: every item is one line high and not wrapped.
    explicit ListBox_Led(bool fixedHeightItems = false, QWidget* parent = nullptr);
    ~ListBox_Led() override;

    // Copies the font; refills the list when asked, so heights follow it.
    void SetFont(const LOGFONTA& font, bool refill);
    const QFont& GetItemFont() const { return fFont; }
    QColor GetBackgroundColor() const { return fBackground; }

    // -1 means the end. Returns the index.
    int InsertString(int index, const std::u16string& text);
    void InsertStrings(int index, const std::vector<std::u16string>& texts);
    // Removes an item; the stored text goes with it.
    void DeleteString(int index);
    void ResetContent();
    // Empties the list and fills it again with the same texts (heights are
    // measured anew), keeping the selection.
    void Refill();
    int GetCount() const { return count(); }
    const std::u16string& GetItemText(int index) const { return fItems.at(size_t(index)); }
    int GetCurSel() const { return currentRow(); }
    void SetCurSel(int index);

    virtual void SetHighlightMode(bool on);
    virtual void SetHighlight(int index);
    int GetHighlight() const { return fHighlight; }
    int GetSelectionOrHighlight() const;
    bool IsFixedHeight() const { return fFixedHeight; }

    // The rectangle the text of an item is drawn into, and its size.
    QSize MeasureItem(int index) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ItemDrawer;

    bool fFixedHeight;
    QColor fBackground;
    std::vector<std::u16string> fItems;
    bool fRefilling = false;
    bool fHighlightMode = false;
    int fHighlight = -1;
    QFont fFont;
    int fMeasuredWidth = -1;
};
