/*
 * Registers the pictures, menus, string and dialog templates that the panel looks up by number.
 * The icons and the bitmap are painted here with QPainter, so no image files are read.
 * RegisterPanelResources is the one way in and calls the helpers above it. It makes pixmaps, which
 * Qt allows only once a QGuiApplication exists, so it has to run after that.
 */
#include "panel/panelresources.h"

#include "panel/cpanelsetting.h"
#include "panel/paneltexts.h"
#include "panel/quicktranslationicon.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/resources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// A rounded square in `colour` with a glyph on it, at the usual sizes.
QIcon glyphIcon(QColor colour, const QString& glyph) {
    QIcon icon;
    // Each size is painted on its own, so the glyph is laid out for it and not scaled from
    // another.
    for (int size : {16, 24, 32, 48}) {
        QPixmap picture(size, size);
        // A new QPixmap has undefined contents; clearing it keeps the corners outside the rounded
        // square see-through.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // The half pixel of inset keeps the shape inside the picture: at size 16 it runs from 0.5
        // to 15.5, with a corner radius of 3.2.
        painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font = painter.font();
        // Three quarters of the side: 12, 18, 24 and 36 pixels for the four sizes.
        font.setPixelSize(size * 3 / 4);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
        icon.addPixmap(picture);
    }
    return icon;
}

// The quick translation icon's picture: a speech bubble on white, which is
// see-through.
QPixmap quickIconPicture() {
    // RGB32 carries no alpha, so see-through parts can be told only by their colour, which is
    // white.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(0, 0, 16, 12), 3, 3);
    bubble.moveTo(4, 11);
    bubble.lineTo(3, 16);
    bubble.lineTo(9, 11);
    painter.fillPath(bubble, QColor(0x1f, 0x6f, 0xb5));
    // One step off pure white, since pure white would make the glyph see-through like the
    // background.
    painter.setPen(QColor(0xfe, 0xfe, 0xfe));
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 12), Qt::AlignCenter, QString::fromUtf8("訳"));
    return QPixmap::fromImage(picture);
}

// The letter after & is the item's access key. The closing item sends ID_APP_EXIT here, while the
// item of the same text in panelMenu sends ID_CLOSE.
MenuTemplate trayMenu() {
    return {MenuItemTemplate::Item(ID_RESIDENT, QString::fromUtf8("常駐する(&D)")),
            MenuItemTemplate::Item(ID_HELP, QString::fromUtf8("ヘルプ(&H)")),
            MenuItemTemplate::Item(ID_APP_ABOUT, QString::fromUtf8("バージョン情報(&A)")),
            MenuItemTemplate::Separator(),
            MenuItemTemplate::Item(ID_APP_EXIT, QString::fromUtf8("閉じる(&C)"))};
}

// What the system menu of the panel's caption offers, with the bar's own.
MenuTemplate panelMenu() {
    return {MenuItemTemplate::Item(ID_SHOW_LABELS, QString::fromUtf8("ボタンの文字を表示する(&B)")),
            MenuItemTemplate::Item(ID_PANEL_SETTINGS, QString::fromUtf8("操作パネルの設定(&S)...")),
            MenuItemTemplate::Separator(),
            MenuItemTemplate::Item(ID_RESIDENT, QString::fromUtf8("常駐する(&D)")),
            MenuItemTemplate::Separator(),
            MenuItemTemplate::Item(ID_HELP, QString::fromUtf8("ヘルプ(&H)...")),
            MenuItemTemplate::Item(ID_APP_ABOUT, QString::fromUtf8("バージョン情報(&A)...")),
            MenuItemTemplate::Separator(),
            MenuItemTemplate::Item(ID_HIDE_PANEL, QString::fromUtf8("隠す(&N)")),
            MenuItemTemplate::Item(ID_CLOSE, QString::fromUtf8("閉じる(&C)"))};
}

// The function given with the title fills the dialog. The layout, the icon's label and the text
// are made with the dialog as parent, so they are deleted with it.
void registerAboutBox() {
    RegisterPanelTemplate(
        IDD_ABOUTBOX,
        {PanelDisplayName() + QString::fromUtf8("のバージョン情報"), [](QWidget& dialog) {
             auto* row = new QHBoxLayout(&dialog);
             auto* icon = new QLabel(&dialog);
             icon->setPixmap(LoadIconResource(IDR_MAINFRAME).pixmap(32, 32));
             row->addWidget(icon, 0, Qt::AlignTop);
             row->addWidget(MakeControl<QLabel>(&dialog, IDC_ABOUT_TEXT, PanelDisplayName()));
         }});
}

} // namespace

void RegisterPanelResources() {
    // The panel and its notification icon share one picture but are registered under separate
    // numbers. The icons come before registerAboutBox, whose dialog loads IDR_MAINFRAME.
    RegisterIconResource(IDR_MAINFRAME,
                         glyphIcon(QColor(0x1f, 0x6f, 0xb5), QString::fromUtf8("操")));
    RegisterIconResource(IDI_TRAY, glyphIcon(QColor(0x1f, 0x6f, 0xb5), QString::fromUtf8("操")));
    RegisterIconResource(156, glyphIcon(QColor(0x80, 0x80, 0x80), QStringLiteral("?")));
    RegisterIconResource(159, glyphIcon(QColor(0x5a, 0x6b, 0x7c), QString::fromUtf8("設")));
    RegisterBitmapResource(QuickTranslationIcon::kPictureId, quickIconPicture());
    // The menus are registered under a name for each language number, all with the same Japanese
    // texts, so a lookup finds a menu for any of the three.
    for (int language : {0, 1, 2}) {
        RegisterMenuTemplate(ResourceName(IDR_TRAY_MENU, language), trayMenu());
        RegisterMenuTemplate(ResourceName(IDR_PANEL_MENU, language), panelMenu());
    }
    RegisterStringResource(IDR_MAINFRAME, "QnDock");
    registerAboutBox();
    CPanelSetting::RegisterTemplates();
}
