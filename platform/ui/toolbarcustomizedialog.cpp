/*
 * Lets the user choose and order a toolbar's buttons from two lists, the available ones and those
 * on the bar. The toolbar holds the real state, and the lists are only a picture of it. An edit
 * reads the commands from the current list, alters that copy and hands the whole row to the
 * toolbar through change(), which then refills both lists. Edits therefore take effect at once,
 * and closing the dialog has nothing left to apply.
 */
#include "platform/ui/toolbarcustomizedialog.h"

#include "platform/ui/dialogcontrols.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each row carries its command id under this role, with 0 for a separator.
constexpr int kCommandRole = Qt::UserRole;

// A missing item gives 0, just as a separator does, so a caller that must tell them apart tests
// the pointer first, as AddSelected does.
UINT commandOf(const QListWidgetItem* item) {
    return item ? item->data(kCommandRole).toUInt() : 0;
}

void addItem(QListWidget* list, const ToolBarButtonInfo& button, const QString& separatorText) {
    auto* item = new QListWidgetItem(button.command == 0 ? separatorText : button.text, list);
    item->setIcon(button.icon);
    item->setData(kCommandRole, button.command);
}

} // namespace

ToolBarCustomizeDialog::ToolBarCustomizeDialog(ToolBarCustomizer& toolbar,
                                               const ToolBarCustomizeTexts& texts, QWidget* parent)
    : QDialog(parent), toolbar_(toolbar), texts_(texts), available_(new QListWidget(this)),
      current_(new QListWidget(this)) {
    setWindowTitle(texts.caption);
    MarkAsDialog(this);
    SetDlgCtrlID(available_, kAvailableList);
    SetDlgCtrlID(current_, kCurrentList);

    auto* grid = new QGridLayout(this);
    auto* availableLabel = new QLabel(texts.available, this);
    // The buddy gets the keyboard focus when the label's mnemonic is pressed.
    availableLabel->setBuddy(available_);
    auto* currentLabel = new QLabel(texts.current, this);
    currentLabel->setBuddy(current_);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(currentLabel, 0, 2);
    grid->addWidget(available_, 1, 0);
    grid->addWidget(current_, 1, 2);

    auto* middle = new QVBoxLayout;
    auto* add = MakeControl<QPushButton>(this, kAddButton, texts.add);
    auto* remove = MakeControl<QPushButton>(this, kRemoveButton, texts.remove);
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);

    auto* right = new QVBoxLayout;
    auto* close = MakeControl<QPushButton>(this, kCloseButton, texts.close);
    auto* reset = MakeControl<QPushButton>(this, kResetButton, texts.reset);
    auto* help = MakeControl<QPushButton>(this, kHelpButton, texts.help);
    auto* up = MakeControl<QPushButton>(this, kMoveUpButton, texts.moveUp);
    auto* down = MakeControl<QPushButton>(this, kMoveDownButton, texts.moveDown);
    for (QPushButton* button : {close, reset, help, up, down})
        right->addWidget(button);
    right->addStretch();
    grid->addLayout(right, 1, 3);

    QObject::connect(add, &QPushButton::clicked, this, [this] { AddSelected(); });
    QObject::connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    QObject::connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    QObject::connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    QObject::connect(reset, &QPushButton::clicked, this, [this] { Reset(); });
    QObject::connect(help, &QPushButton::clicked, this, [this] { toolbar_.OnHelp(); });
    QObject::connect(close, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(available_, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    QObject::connect(current_, &QListWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
    reload(0);
}

// Refills both lists from the toolbar and selects the given row of the current one. Item pointers
// taken before this call are invalid after it.
void ToolBarCustomizeDialog::reload(int selectCurrent) {
    current_->clear();
    available_->clear();
    const std::vector<ToolBarButtonInfo> shown = toolbar_.GetCurrentButtons();
    for (const ToolBarButtonInfo& button : shown)
        addItem(current_, button, texts_.separator);
    // A separator is offered even when the bar has some already, as it may be added repeatedly.
    addItem(available_, ToolBarButtonInfo{}, texts_.separator);
    ToolBarButtonInfo offered;
    for (int index = 0; toolbar_.GetButtonInfo(index, offered); ++index) {
        const bool onBar = std::any_of(shown.begin(), shown.end(), [&](const ToolBarButtonInfo& b) {
            return b.command == offered.command;
        });
        // Separators are left out because one was added above, and buttons already on the bar
        // because they are offered only while absent.
        if (offered.command != 0 && !onBar)
            addItem(available_, offered, texts_.separator);
        // Cleared so that nothing of this button remains in fields the next call might not set.
        offered = ToolBarButtonInfo{};
    }
    available_->setCurrentRow(0);
    // Removing the last of five rows asks for row 4 and gets row 3. For an empty list the inner
    // max keeps the upper bound at 0, as clamp needs a range that is not reversed.
    current_->setCurrentRow(std::clamp(selectCurrent, 0, std::max(0, current_->count() - 1)));
}

std::vector<UINT> ToolBarCustomizeDialog::currentCommands() const {
    std::vector<UINT> commands;
    for (int row = 0; row < current_->count(); ++row)
        commands.push_back(commandOf(current_->item(row)));
    return commands;
}

// Rereads the toolbar after setting it, so the lists show what it really holds, even if that
// differs from what was asked.
void ToolBarCustomizeDialog::change(const std::vector<UINT>& commands, int selectCurrent) {
    toolbar_.SetCurrentButtons(commands);
    toolbar_.OnToolBarChange();
    reload(selectCurrent);
}

void ToolBarCustomizeDialog::AddSelected() {
    QListWidgetItem* chosen = available_->currentItem();
    if (!chosen)
        return;
    // The new button goes before the selected row, or at the end when no row is selected.
    int at = current_->currentRow();
    if (at < 0)
        at = current_->count();
    if (!toolbar_.QueryInsert(at))
        return;
    std::vector<UINT> commands = currentCommands();
    commands.insert(commands.begin() + at, commandOf(chosen));
    // Selects the row that was selected before, now one further down, so additions keep their
    // order: with A, B and B selected, adding X and then Y gives A, X, Y, B.
    change(commands, at + 1);
}

void ToolBarCustomizeDialog::RemoveSelected() {
    const int at = current_->currentRow();
    if (at < 0 || !toolbar_.QueryDelete(at))
        return;
    std::vector<UINT> commands = currentCommands();
    commands.erase(commands.begin() + at);
    // The same row number now holds the button that followed, so repeated presses remove one after
    // another.
    change(commands, at);
}

// Swaps the selected button with its neighbour, and the selection follows it. Unlike adding and
// removing, this puts no query to the toolbar.
void ToolBarCustomizeDialog::MoveSelected(int step) {
    const int at = current_->currentRow();
    const int to = at + step;
    // The test of `at` is needed on its own: with no selection, -1 and a step of 1 give row 0,
    // which would pass the other two.
    if (at < 0 || to < 0 || to >= current_->count())
        return;
    std::vector<UINT> commands = currentCommands();
    std::swap(commands[size_t(at)], commands[size_t(to)]);
    change(commands, to);
}

// What a reset restores is left to the toolbar, so the lists have to be read again afterwards.
void ToolBarCustomizeDialog::Reset() {
    toolbar_.OnReset();
    toolbar_.OnToolBarChange();
    reload(0);
}
