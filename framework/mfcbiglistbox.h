#pragma once
// A list window of its own for very long lists: it asks a subclass for an
// item's text only when the item is on screen, measures rows of different
// heights (one line each, or wrapped), and tells an owner which item the
// user chose (a click, Enter).

#include "platform/win/wintypes.h"

#include <QAbstractScrollArea>
#include <QFont>

#include <string>
#include <vector>

class MFCBigListBox;
class QPainter;

class MFCBigListBoxOwner {
public:
    virtual ~MFCBigListBoxOwner() = default;
    // The base makes the item current and the anchor and shows it.
    virtual void OnItemChosen(MFCBigListBox* list, int index);
};

// Scroll bar requests, as the window's scroll messages carry them.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

class MFCBigListBox : public QAbstractScrollArea {
public:
    MFCBigListBox(MFCBigListBoxOwner* owner, QWidget* parent = nullptr);
    ~MFCBigListBox() override;

    virtual std::u16string GetItemText(int index) = 0;
    // Empties `list` and appends the texts of items first to last.
    virtual void GetItemTexts(std::vector<std::u16string>& list, int first, int last);
    virtual void SyncAnchor() { fAnchor = fCurrent; }
    virtual void SetSingleLine(bool singleLine) { fSingleLine = singleLine; }
    virtual void SetOwner(MFCBigListBoxOwner* owner) { fOwner = owner; }
    virtual void DrawItem(QPainter& painter, const std::u16string& text, const QRect& rect,
                          int row);
    virtual void DrawFocus(QPainter& painter, const QRect& rect, int row);
    virtual void OnClick(const QPoint& point, bool doubleClick);
    virtual void Recalc(bool erase);
    virtual int HitTest(const QPoint& point);
    virtual void DrawItemText(QPainter& painter, const std::u16string& text, const QRect& rect,
                              bool wrap);
    // The height of the text; may widen or lengthen `rect`.
    virtual int MeasureItemText(const std::u16string& text, QRect& rect, bool wrap);

    void SetItemCount(int count);
    int GetItemCount() const { return fItemCount; }
    int GetCurrent() const { return fCurrent; }
    int GetAnchor() const { return fAnchor; }
    int GetTop() const { return fTop; }
    bool IsSingleLine() const { return fSingleLine; }
    void SetCurrent(int index, bool invert, bool setAnchor);
    void ScrollTo(int top, bool invalidate = true);
    void EnsureVisible(int index);
    void EnsureCurrentVisible() { EnsureVisible(fCurrent); }
    int GetItemHeight(int index);
    QRect GetItemRect(int index);
    int GetVisibleCount();
    void SetListFont(const LOGFONTA& font);
    const QFont& GetListFont() const { return fFont; }
    // What a scroll message asks.
    void OnVScroll(int code, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    MFCBigListBoxOwner* GetOwner() const { return fOwner; }

private:
    void BuildRowTops();
    void SetScrollBar();
    int LineHeight();
    void RepaintRow(int index, bool invert);

    bool fSingleLine = true;
    MFCBigListBoxOwner* fOwner;
    int fCurrent = -1;
    int fAnchor = -1;
    int fTop = 0;
    int fRowCapacity = 0;
    std::vector<int> fRowTops; // empty until built
    int fItemCount = 0;
    bool fTallRow = false;
    int fRowOffset = 0;
    QFont fFont;
    bool fSettingBar = false;
};
