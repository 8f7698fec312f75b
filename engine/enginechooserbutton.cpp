#include "engine/enginechooserbutton.h"

#include "engine/enginechoosermenu.h"
#include "engine/enginelookup.h"
#include "engine/languagepickerbitmaps.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The menu's rows are this high where the button lines the current one up.
constexpr int kMenuRowHeight = 16;
constexpr QPoint kMenuOffset{-16, -4};

} // namespace

EngineChooserButton::EngineChooserButton(QWidget* parent) : QAbstractButton(parent) {
    RegisterLanguagePickerBitmaps();
    setFocusPolicy(Qt::NoFocus);
}

QPixmap EngineChooserButton::CurrentBitmap() const {
    return LoadNamedBitmap(BitmapNameForPair(fCurrentPair));
}

void EngineChooserButton::ShowChooserMenu() {
    EngineChooserMenuClass menu(this);
    menu.SetOwner(GetOwner(), true);
    const int row = int(IndexOfPair(fCurrentPair));
    TrackChooserMenu(menu, menu, mapToGlobal(kMenuOffset - QPoint(0, kMenuRowHeight * row)));
}

void EngineChooserButton::TrackChooserMenu(QMenu& menu, EngineChooser_& chooser,
                                           const QPoint& screenPoint) {
    const UINT command = PairCommandOf(menu.exec(screenPoint));
    if (command < kFirstPairCommand || command > kLastPairCommand)
        return;
    // The menu's list is the locator's, as is the button's.
    const size_t index = command - kFirstPairCommand;
    if (index < chooser.GetPairList().size())
        OnPairChosen(IndexOfPair(chooser.GetPairList()[index]));
}

void EngineChooserButton::FitToBitmap() {
    const QPixmap picture = CurrentBitmap();
    if (!picture.isNull())
        resize(width(), picture.height());
}

void EngineChooserButton::Redraw() {
    update();
    FitToBitmap();
}

void EngineChooserButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap picture = CurrentBitmap();
    if (!picture.isNull()) {
        painter.drawPixmap(0, 0, picture);
        return;
    }
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QStringFromAnsi(PairLabel()));
}

void EngineChooserButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        ShowChooserMenu();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void EngineChooserButton_SupportEngineOptions::ShowChooserMenu() {
    Refresh();
    const QPoint below = mapToGlobal(rect().bottomLeft());
    if (GetPairList().size() >= kGroupedFrom) {
        EngineChooserMenuClass menu(this);
        menu.SetOwner(GetOwner(), true);
        TrackChooserMenu(menu, menu, below);
    } else {
        EngineChooserMenu menu(this);
        menu.SetOwner(GetOwner(), true);
        TrackChooserMenu(menu, menu, below);
    }
}

void EngineChooserButton_SupportEngineOptions::OnEngineOptions() {
    Owner* owner = GetOwner();
    if (!owner)
        return;
    const TranslationEngineInfoPtr description = ResolveEngineForPair(fCurrentPair);
    ComPtr<IDispatch> options = owner->CreateConfiguredOptions(description);
    if (owner->EditEngineOptions(description, options.get(), HwndOf(window())))
        owner->SaveEngineConfigurationFor(description, options.get());
}
