/*
 * Describes dialog 101 in code, builds each CancelDialog from that description and places it on
 * the screen. The description must be registered before a dialog is built from it, so the
 * constructor sees to that first. Cancel only hides the window, so the same object can be shown
 * again.
 */
#include "addinhelper/canceldialog.h"

#include "platform/ui/dialogcontrols.h"
#include "platform/ui/resources.h"
#include "platform/ui/screen.h"
#include "platform/ui/templatedialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDialogId = 101;
constexpr int kMessageId = 201;
constexpr LONG kJapanese = 1;

// Dialog 101: a message line over a centred Cancel button.
void registerTemplate() {
    // The static's initializer runs the registration once, when the first dialog is constructed.
    static const bool registered = [] {
        RegisterDialogTemplate(ResourceName(kDialogId, kJapanese),
                               {QStringLiteral("翻訳中..."), [](QWidget& dialog) {
                                    auto* layout = new QVBoxLayout(&dialog);
                                    auto* message =
                                        MakeControl<QLabel>(&dialog, kMessageId, QString());
                                    message->setMinimumWidth(220);
                                    layout->addWidget(message);
                                    auto* buttons = new QHBoxLayout;
                                    buttons->addStretch();
                                    buttons->addWidget(MakeControl<QPushButton>(
                                        &dialog, IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ")));
                                    buttons->addStretch();
                                    layout->addLayout(buttons);
                                }});
        return true;
    }();
    (void)registered;
}

} // namespace

CancelDialog::CancelDialog(const QString& message)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    registerTemplate();
    BuildFromTemplate(*this, ResourceName(kDialogId, kJapanese), [this](int id) {
        if (id == IDCANCEL || id == IDOK)
            hide();
    });
    // The template makes the label empty, so the text can be set only after the controls exist.
    SetWindowText(GetDlgItem(this, kMessageId), message);
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void CancelDialog::ShowCentred() {
    // Shown first, because the frame size is generally known only for a shown window and the
    // centring below counts the frame.
    show();
    adjustSize();
    RECT area{};
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        const QSize size = frameGeometry().size();
        // A window 300 wide in a work area from 0 to 1920 gets x = 0 + (1920 - 0 - 300) / 2 = 810.
        int x = area.left + (area.right - area.left - size.width()) / 2;
        int y = area.top + (area.bottom - area.top - size.height()) / 2;
        // The left edge wins when the window is wider than the area: 1200 in an area from 0 to
        // 1000 gives -100, min lowers it to -200 and max lifts it to 0.
        x = std::max<int>(area.left, std::min<int>(x, area.right - size.width()));
        y = std::max<int>(area.top, std::min<int>(y, area.bottom - size.height()));
        move(x, y);
    }
}

void CancelDialog::HideCancelButton() {
    if (QWidget* button = GetDlgItem(this, IDCANCEL))
        button->hide();
}

bool CancelDialog::CancelButtonShown() const {
    const QWidget* button = GetDlgItem(this, IDCANCEL);
    // isHidden asks about the button itself; isVisible would also be false while the whole dialog
    // is hidden.
    return button && !button->isHidden();
}
