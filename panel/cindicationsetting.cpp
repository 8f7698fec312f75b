/*
 * Keeps which command entries are hidden and lets a settings page edit that choice. Load turns
 * registry subkeys into items that pair a position in the command list with a hidden flag; the
 * page draws its check marks through IsShown, and on OK writes the rows back through SetHidden and
 * then calls Save. Items and table rows both refer to entries by position, so the command list
 * must keep its order while either is in use. The stored records use ProgID and info number
 * instead, which do not depend on that order.
 */
#include "panel/cindicationsetting.h"

#include "panel/ccommands.h"
#include "panel/paneltexts.h"
#include "panel/qndockpreffile.h"
#include "platform/registry/scopedkey.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The cast is unchecked: it relies on RegisterTemplate having put a QTableWidget under this id.
QTableWidget* tableOf(const PropertyPage& page) {
    return static_cast<QTableWidget*>(page.GetDlgItem(CIndicationSetting::IDC_COMMAND_LIST));
}

} // namespace

CIndicationSetting::CIndicationSetting(IndicationSettings& values,
                                       std::function<QIcon(int)> imageOf)
    : PropertyPage(PanelTemplateName(kTemplateId)), values_(values), imageOf_(std::move(imageOf)) {}

void CIndicationSetting::RegisterTemplate() {
    RegisterPanelTemplate(kTemplateId, {QString::fromUtf8("表示"), [](QWidget& page) {
                                            auto* layout = new QVBoxLayout(&page);
                                            auto* list = new QTableWidget(0, 2, &page);
                                            SetDlgCtrlID(list, IDC_COMMAND_LIST);
                                            list->setMinimumSize(360, 220);
                                            layout->addWidget(list);
                                            layout->addWidget(MakeControl<QCheckBox>(
                                                &page, IDC_SHOW_LABELS,
                                                QString::fromUtf8("ボタンの文字を表示する(&B)")));
                                        }});
}

void IndicationSettings::Load() {
    // Once there are items a second call reads nothing, so choices made since are not overwritten
    // by the stored ones.
    if (!items_.empty())
        return;
    HKEY section = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kEnvIndicateKey, 0, KEY_READ, &section) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        char16_t name[260];
        // Set anew on each turn, because the call replaces the buffer size with the length of the
        // name it found.
        DWORD size = 260;
        const LONG result =
            RegEnumKeyExW(section, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        // A name too long for the buffer is passed over; the loop's own increment moves on to the
        // next index, so this cannot repeat.
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS)
            break;
        ScopedKey entry;
        if (!entry.Open(section, name))
            continue;
        const auto progId = entry.text(u"ProgID");
        const auto infoNumber = entry.number(u"InfoNo");
        const auto hide = entry.number(u"Hide");
        // Both values are needed to find the entry; if either is absent the position is -1 and the
        // record is ignored.
        const int position =
            progId && infoNumber ? commands_.FindByProgID(*progId, int(*infoNumber)) : -1;
        // A record without "Hide" counts as shown. Two records for one entry share an item, and
        // the one read last decides.
        if (position >= 0 && !commands_.At(position).cantHidden)
            itemOf(position).hidden = hide.value_or(0) != 0;
    }
    RegCloseKey(section);
}

// Writes hidden items only. A shown entry needs no record, since IsShown answers true for a
// position without an item. Info number 1 of "QnSnapra.Application", when hidden, becomes the
// subkey "QnSnapra.Application:1".
void IndicationSettings::Save() const {
    RegistryTree section;
    for (const Item& item : items_) {
        if (!item.hidden)
            continue;
        const CommandEntry& entry = commands_.At(item.position);
        section.subkeys.push_back(
            {entry.progId + u":" + QString::number(entry.infoNumber).toStdU16String(),
             {RegistryTree::Text(u"ProgID", entry.progId),
              RegistryTree::Number(u"InfoNo", DWORD(entry.infoNumber)),
              RegistryTree::Number(u"Hide", 1)},
             {}});
    }
    RegReplaceTreeW(HKEY_CURRENT_USER, kEnvIndicateKey, section);
}

bool IndicationSettings::IsShown(int position) const {
    for (const Item& item : items_)
        if (item.position == position)
            return !item.hidden;
    return true;
}

// Finds the item or adds a shown one. The reference points into the vector, so use it before the
// next call, which may move the items.
IndicationSettings::Item& IndicationSettings::itemOf(int position) {
    for (Item& item : items_)
        if (item.position == position)
            return item;
    return items_.emplace_back(Item{position, false});
}

void IndicationSettings::SetHidden(int position, bool hidden) {
    itemOf(position).hidden = hidden;
}

bool CIndicationSetting::OnInitDialog() {
    const CCommands& commands = values_.Commands();
    QTableWidget* list = tableOf(*this);
    list->setHorizontalHeaderLabels({QString::fromUtf8("コマンド"), QString::fromUtf8("グループ")});
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->setIconSize(QSize(16, 16));
    // Leaves room for the scroll bar and splits the rest two to one. A list 360 wide with a bar of
    // 14 gives (360 - 14 - 4) / 3 = 114, so the columns get 228 and 114.
    const int width = (list->width() - list->verticalScrollBar()->sizeHint().width() - 4) / 3;
    list->setColumnWidth(0, 2 * width);
    list->setColumnWidth(1, width);
    for (int position = 0; position < commands.Count(); ++position) {
        const CommandEntry& entry = commands.At(position);
        // Groups and entries that must stay visible get no row, so OnOK cannot hide them.
        if (!entry.IsMember() || entry.cantHidden)
            continue;
        const int row = list->rowCount();
        list->insertRow(row);
        auto* command = new QTableWidgetItem(imageOf_ ? imageOf_(position) : QIcon(),
                                             QString::fromStdU16String(entry.text));
        command->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Rows skip entries, so a row number is not a list position; checkRows and OnOK read the
        // position from here.
        command->setData(Qt::UserRole, position);
        list->setItem(row, 0, command);
        const int group = commands.FindGroup(entry.groupId);
        auto* caption = new QTableWidgetItem(
            group >= 0 ? QString::fromStdU16String(commands.At(group).shortText) : QString());
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        list->setItem(row, 1, caption);
    }
    checkRows();
    CheckDlgButton(this, IDC_SHOW_LABELS, values_.showLabels);
    return true;
}

// Sets the marks from the stored values, both when the page is first filled and when OnCancel
// discards the user's changes.
void CIndicationSetting::checkRows() {
    QTableWidget* list = tableOf(*this);
    for (int row = 0; row < list->rowCount(); ++row) {
        QTableWidgetItem* command = list->item(row, 0);
        command->setCheckState(
            values_.IsShown(command->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

// Gives an item to the entry of each row, shown ones included, before Save writes the hidden ones.
void CIndicationSetting::OnOK() {
    QTableWidget* list = tableOf(*this);
    for (int row = 0; row < list->rowCount(); ++row) {
        QTableWidgetItem* command = list->item(row, 0);
        values_.SetHidden(command->data(Qt::UserRole).toInt(),
                          command->checkState() != Qt::Checked);
    }
    values_.showLabels = IsDlgButtonChecked(this, IDC_SHOW_LABELS);
    values_.Save();
}

void CIndicationSetting::OnCancel() {
    // A page that was not created has no table to reset.
    if (IsCreated())
        checkRows();
}
