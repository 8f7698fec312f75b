#pragma once
// The narrow bar left of the typing window's pane: the push pin, the engine
// chooser beside it, and the menu button, which the layout keeps hidden.

#include <QWidget>

class MainWindow;
class MenuIcon;
class MyEngineChooserButton;
class PushPinIcon;

class IconBar : public QWidget {
public:
    static constexpr int kChooserWidth = 28;
    static constexpr int kChooserHeight = 16;

    IconBar(MainWindow* owner, QWidget* parent);

    PushPinIcon* GetPushPin() const { return fPushPin; }
    MenuIcon* GetMenuIcon() const { return fMenuIcon; }
    MyEngineChooserButton* GetEngineChooser() const { return fEngineChooser; }

    // Places the buttons; the bar's width: the pin's bitmap width and 34.
    int Layout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MainWindow* fOwner;
    PushPinIcon* fPushPin;
    MenuIcon* fMenuIcon;
    MyEngineChooserButton* fEngineChooser;
    bool fButtonsReady = false;
};
