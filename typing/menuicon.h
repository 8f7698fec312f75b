#pragma once
// The icon bar's menu button: shows the edit menu at its corner. The bar's
// layout keeps it hidden.

#include "windowparts/tooltipawarebitmapbutton.h"

class MainWindow;

class MenuIcon : public ToolTipAwareBitmapButton {
public:
    explicit MenuIcon(MainWindow* owner, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    MainWindow* fOwner;
};
