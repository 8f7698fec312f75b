/*
 * Runs the sheet around the font and add-in pages. The constructor adds the pages and makes the
 * sheet the process's current one; OnInitDialog gives it icon, buttons and position. OK and Cancel
 * meet in OnCommand, which stores the position and leaves the pages and the hiding to the owner's
 * HideSheet. OnShowWindow holds a reference to the owner from showing to hiding, and since the
 * owner deletes the sheet, that reference must be let go with care.
 */
#include "settings/configdialog.h"

#include "framework/appbase.h"
#include "framework/localizedtext.h"
#include "framework/storedwindowplace.h"
#include "framework/uilanguage.h"
#include "framework/workarea.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "settings/addinoptions.h"
#include "settings/caboutdlg.h"
#include "settings/ccommonpreferenceseditor.h"
#include "settings/fontoptions.h"
#include "settings/settingsnames.h"
#include "settings/tecpreffile.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 2;
constexpr int kButtonMargin = 7;

// Set by the constructor and cleared by the destructor. A hidden sheet stays here, which is how a
// later Command finds it and shows it again.
ConfigDialog* processSheet = nullptr;

// The program's picture: a letter on a page, with a second page behind it.
QIcon settingsIcon(int sizes) {
    // Adds one picture for each size up to the limit: 16 gives a single picture, 48 gives all
    // three.
    QIcon icon;
    for (int size : {16, 32, 48}) {
        if (size > sizes)
            break;
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::darkGray, size / 16.0));
        painter.setBrush(QColor(0xd8, 0xe4, 0xf0));
        painter.drawRoundedRect(QRectF(size * 0.06, size * 0.06, size * 0.8, size * 0.8), 2, 2);
        painter.setBrush(QColor(0x3a, 0x6e, 0xa5));
        // The front page is set further right and down, so the back one shows at the left and top.
        // At 48 pixels the back spans 2.88 to 41.28 and the front 10.56 to 45.12.
        const QRectF front(size * 0.22, size * 0.22, size * 0.72, size * 0.72);
        painter.drawRoundedRect(front, 2, 2);
        QFont font = painter.font();
        font.setPixelSize(int(size * 0.5));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(front, Qt::AlignCenter, QStringLiteral("A"));
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace

ConfigDialog::ConfigDialog(CCommonPreferencesEditor* owner)
    : PropertySheetBase(QStringFromAnsi(SettingsDisplayName()), nullptr, 0, kIconId), owner_(owner),
      fonts_(new FontOptions), addins_(new AddinOptions) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    // The order gives the page indexes: fonts are 0, add-ins 1.
    AddPage(fonts_);
    AddPage(addins_);
    processSheet = this;
}

ConfigDialog::~ConfigDialog() {
    // If another sheet has become the current one since, it must stay so.
    if (processSheet == this)
        processSheet = nullptr;
}

ConfigDialog* ConfigDialog::Current() {
    return processSheet;
}

PreferencesEditorPage* ConfigDialog::Page(int index) const {
    // The cast is unchecked, so a page added to this sheet must derive from PreferencesEditorPage.
    return static_cast<PreferencesEditorPage*>(GetPage(index));
}

void ConfigDialog::RegisterResources() {
    FontOptions::RegisterTemplates();
    AddinOptions::RegisterTemplates();
    CAboutDlg::RegisterTemplates();
    RegisterIconResource(kIconId, settingsIcon(48));
    RegisterIconResource(kSmallIconId, settingsIcon(16));
}

bool ConfigDialog::OnInitDialog() {
    PropertySheetBase::OnInitDialog();
    QIcon icon = LoadIconResource(kIconId);
    icon.addPixmap(LoadIconResource(kSmallIconId).pixmap(16, 16));
    setWindowIcon(icon);
    // The buttons go in before the window is placed, because placeWindow works with the size that
    // the finished layout gives.
    addButtons();
    placeWindow();
    return true;
}

void ConfigDialog::addButtons() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, kButtonMargin - 2, kButtonMargin - 2);
    row->setSpacing(kButtonGap);
    row->addStretch();
    // Control id and command are kept apart because Help differs in them: the button is IDHELP but
    // sends ID_HELP.
    const struct {
        int id;
        int command;
        const char* english;
        const char* japanese;
    } kButtons[] = {{IDOK, IDOK, "OK", "OK"},
                    {IDCANCEL, IDCANCEL, "Cancel", "キャンセル"},
                    {IDHELP, ID_HELP, "Help", "ヘルプ"}};
    for (const auto& button : kButtons) {
        auto* push = MakeControl<QPushButton>(
            this, button.id, QStringFromAnsi(ByUILanguage(button.english, button.japanese)));
        push->setFixedSize(kButtonWidth, kButtonHeight);
        // Qt lets a focused auto-default button take the Enter key. With that off, Enter stays
        // with OK, the default set below.
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this,
                [this, command = button.command] { OnCommand(command); });
        row->addWidget(push);
    }
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setDefault(true);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // A sheet keeps its size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ConfigDialog::placeWindow() {
    adjustSize();
    TECPrefFile prefs;
    // The stored top decides whether there is a position at all; a missing left then counts as 0.
    // With top 70, left 90 and a sheet of 400 by 300, the rectangle is 90, 70, 490, 370 before it
    // is fitted to the work area.
    if (const std::optional<LONG> top = ReadWindowCoordinate(prefs, "ProxyPrefs_WindowTop")) {
        const LONG left = ReadWindowCoordinate(prefs, "ProxyPrefs_WindowLeft").value_or(0);
        RECT rect{left, *top, left + width(), *top + height()};
        FitRectToWorkArea(rect);
        move(rect.left, rect.top);
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void ConfigDialog::storePosition() {
    // A minimized sheet has no useful position, so the values stored earlier are kept.
    if (isMinimized())
        return;
    TECPrefFile prefs;
    // The corner of the frame is stored, title bar included, because move() in placeWindow takes
    // the same corner. The client area's corner would shift the sheet at each opening.
    prefs.SetLong("ProxyPrefs_WindowTop", frameGeometry().top());
    prefs.SetLong("ProxyPrefs_WindowLeft", frameGeometry().left());
}

bool ConfigDialog::OnCommand(int id) {
    if (id == IDOK || id == IDCANCEL) {
        storePosition();
        SaveActivePage();
        owner_->HideSheet(id == IDCANCEL);
        return true;
    }
    if (id == ID_HELP) {
        if (AppBase* app = AppBase::Instance())
            app->WinHelp(0, 0);
        return true;
    }
    // The whole range is accepted, although the context menu below sends only its first number.
    if (id >= kAboutCommand && id <= kLastAboutCommand) {
        CAboutDlg about(this);
        about.DoModal();
        return true;
    }
    return PropertySheetBase::OnCommand(id);
}

void ConfigDialog::OnShowWindow(bool show) {
    PropertySheetBase::OnShowWindow(show);
    // A repeated show or hide stops here, so each AddRef gets exactly one Release.
    if (show == holdsOwner_)
        return;
    holdsOwner_ = show;
    if (show) {
        owner_->AddRef();
        return;
    }
    // Not inside the sheet's own hiding: letting the object go deletes the sheet.
    CCommonPreferencesEditor* owner = owner_;
    // The call is queued on the application object and works on a copy of the pointer. Release may
    // destroy the owner and with it this sheet, so neither the queue entry nor the lambda may
    // depend on `this`.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [owner] { owner->Release(); }, Qt::QueuedConnection);
}

void ConfigDialog::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(
        QStringFromAnsi(ByUILanguage("&About Shared Options...", "バージョン情報(&A)...")), this,
        [this] { OnCommand(kAboutCommand); });
    menu.exec(event->globalPos());
}
