#pragma once
// The push pin of the typing window's icon bar: pinned, the window stays
// where it is and stays shown. Its state is the "WindowPinned" preference;
// a click toggles it and leaves the focus where it was.

#include "windowparts/tooltipawarebitmapbutton.h"

class MainWindow;

class PushPinIcon : public ToolTipAwareBitmapButton {
public:
    explicit PushPinIcon(MainWindow* owner, QWidget* parent = nullptr);

    bool IsPinned() const { return fPinned; }
    // Stores a changed state; releasing the pin keeps the window's place.
    void SetPinned(bool pinned);

protected:
    // The pinned bitmap while pinned.
    void DrawItem(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void toggleKeepingFocus();

    MainWindow* fOwner;
    bool fPinned = false;
};
