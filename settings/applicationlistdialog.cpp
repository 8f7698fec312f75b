/*
 * Shows one row per application, with a mark for found and a mark for registered.
 * RegisterTemplates files a caption and a builder under the template's name in each UI language.
 * The constructor picks the name for the current language, and OnInitDialog then looks up the tree
 * that the builder made and fills it from the stored rows.
 */
#include "settings/applicationlistdialog.h"

#include "framework/uilanguage.h"
#include "platform/ui/resources.h"
#include "settings/addinstatus.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

void buildList(QWidget& dialog) {
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTreeWidget(&dialog);
    // OnInitDialog finds the tree again through this id alone, so the two places must agree.
    SetDlgCtrlID(list, ApplicationListDialog::IDC_APPLICATIONS);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QString::fromUtf8("アプリケーション名"), QString::fromUtf8("検出"),
                           QString::fromUtf8("アドイン")});
    list->setColumnWidth(0, 180);
    list->setColumnWidth(1, 60);
    list->setColumnWidth(2, 60);
    // The minimum follows from the column widths set above: 180 + 60 + 60 + 8 gives 308 pixels.
    // Change them together.
    list->setMinimumWidth(180 + 60 + 60 + 8);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = MakeControl<QPushButton>(&dialog, IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

} // namespace

ApplicationListDialog::ApplicationListDialog(std::vector<Row> rows, QWidget* parent)
    : TemplateDialog(ResourceName(kTemplateId, GetUILanguage()), parent), rows_(std::move(rows)) {}

void ApplicationListDialog::RegisterTemplates() {
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese})
        RegisterDialogTemplate(ResourceName(kTemplateId, language),
                               {QString::fromUtf8("対応アプリケーション一覧"), buildList});
}

bool ApplicationListDialog::OnInitDialog() {
    auto* list = static_cast<QTreeWidget*>(GetDlgItem(IDC_APPLICATIONS));
    const QString none = QStringLiteral("----");
    for (const Row& row : rows_) {
        // The status is a set of bits tested separately, so a row can show both marks, one, or
        // "----" twice. The tree owns the item once it is added.
        list->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(row.name),
             row.status & kAddinInstalled ? QString::fromUtf8("検出") : none,
             row.status & kAddinRegistered ? QString::fromUtf8("登録済") : none}));
    }
    return true;
}
