#pragma once
// A small tip window with lines of text shown when the pointer rests over
// an item of a window: the owner says what to show, after how long and over
// which area; the owner mix-in times it, places it at the pointer inside the
// work area and removes it. A click on the tip goes to the window beneath.

#include "platform/win/wintypes.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class HoverWndOwner;

class HoverWnd : public QWidget {
public:
    HoverWnd(HoverWndOwner& owner, QWidget* parent);

    void SetLines(std::vector<std::u16string> lines);
    const std::vector<std::u16string>& GetLines() const { return fLines; }
    // The text as painted: each line followed by a line feed.
    std::u16string JoinedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Hides the tip and hands the press to the widget beneath.
    void passOn(QMouseEvent* event);

    HoverWndOwner& fOwner;
    std::vector<std::u16string> fLines;
};

class HoverWndOwner {
public:
    explicit HoverWndOwner(QWidget* ownerWindow);
    virtual ~HoverWndOwner();
    HoverWndOwner(const HoverWndOwner&) = delete;
    HoverWndOwner& operator=(const HoverWndOwner&) = delete;

    virtual bool ShouldShow() { return fEnabled; }
    // The content at `point` (screen): the item's screen rectangle, the
    // font and the lines; false shows nothing.
    virtual bool GetHoverInfo(const QPoint& point, QRect& rect, QFont& font,
                              std::vector<std::u16string>& lines) = 0;
    virtual DWORD GetHoverDelay() { return 200; }
    // The owner window's visible part on the screen.
    virtual QRect GetHoverArea();

    // The timing step of the owner's idle task; always 0.
    int CheckHover();
    void UpdateTip(bool show);
    void HideTip();

    void SetHoverEnabled(bool on) { fEnabled = on; }
    HoverWnd* GetTipWindow() const { return fTip; }
    const QRect& GetTipRect() const { return fTipRect; }
    const QFont& GetTipFont() const { return fTipFont; }

protected:
    // The clock and the pointer; tests give their own.
    virtual DWORD HoverNow();
    virtual bool HoverCursorPos(QPoint& point);
    // The delay has not passed yet over the area: asks for another check.
    virtual void CheckHoverAfter(DWORD milliseconds) { (void)milliseconds; }

private:
    QWidget* fOwnerWindow;
    QRect fTipRect;
    QPointer<HoverWnd> fTip;
    DWORD fLastChange = 0;
    QFont fTipFont;
    bool fEnabled = true;
};
