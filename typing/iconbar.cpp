/*
 * Creates its three buttons in the constructor but finishes setting them up at the first Layout.
 * Later calls only place them again, so Layout may be called repeatedly.
 */
#include "typing/iconbar.h"

#include "typing/mainwindow.h"
#include "typing/menuicon.h"
#include "typing/myenginechooserbutton.h"
#include "typing/pushpinicon.h"

#include <QPainter>

IconBar::IconBar(MainWindow* owner, QWidget* parent)
    : QWidget(parent), fOwner(owner), fPushPin(new PushPinIcon(owner, this)),
      fMenuIcon(new MenuIcon(owner, this)), fEngineChooser(new MyEngineChooserButton(this)) {}

int IconBar::Layout() {
    if (!fButtonsReady) {
        fButtonsReady = true;
        fEngineChooser->SetOwner(fOwner, true);
        fPushPin->resize(fPushPin->sizeHint());
        fMenuIcon->resize(fMenuIcon->sizeHint());
    }
    const QSize pin = fPushPin->GetBitmapSize();
    fPushPin->setGeometry(2, 0, pin.width(), pin.height());
    fEngineChooser->setGeometry(pin.width() + 4, 0, kChooserWidth, kChooserHeight);
    fPushPin->show();
    fEngineChooser->show();
    fMenuIcon->hide();
    // 34 is the chooser's offset 4, its width 28 and 2 spare pixels, so it must follow
    // kChooserWidth. With a pin 20 wide, the chooser spans 24 to 52 and the bar is 54 wide.
    return pin.width() + 34;
}

void IconBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(192, 192, 192));
}
