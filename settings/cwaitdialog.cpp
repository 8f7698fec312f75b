/*
 * Shows a short message and does the removal from a timer callback, then closes itself. The delay
 * lets the dialog appear first, because the removal runs on the same thread and holds up painting
 * until it returns.
 */
#include "settings/cwaitdialog.h"

#include "framework/uilanguage.h"
#include "platform/ui/resources.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWaitMs = 500;

} // namespace

CWaitDialog::CWaitDialog(std::function<void(int)> remove, int mode, QWidget* parent)
    : TemplateDialog(ResourceName(kTemplateId, GetUILanguage()), parent),
      remove_(std::move(remove)), mode_(mode) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
}

void CWaitDialog::RegisterTemplates() {
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        RegisterDialogTemplate(
            ResourceName(kTemplateId, language),
            {QString(), [](QWidget& dialog) {
                 auto* layout = new QVBoxLayout(&dialog);
                 layout->setContentsMargins(24, 16, 24, 16);
                 layout->addWidget(
                     new QLabel(QString::fromUtf8("アドインを解除しています..."), &dialog), 0,
                     Qt::AlignCenter);
             }});
    }
}

bool CWaitDialog::OnInitDialog() {
    // With `this` as context, the timer is dropped if the dialog is destroyed within the half
    // second. IDOK tells that the removal returned, not how it went.
    QTimer::singleShot(kWaitMs, this, [this] {
        remove_(mode_);
        EndDialog(IDOK);
    });
    return true;
}
