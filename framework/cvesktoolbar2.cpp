/*
 * Builds the bar's actions from a toolbar resource and keeps a copy of each in a saved pool.
 * Resetting, customising and restoring a stored state all clear the bar and build it again from
 * that pool, which they leave untouched. One current button size is shared by all buttons:
 * switching the labels changes it, and it is applied both to existing buttons and to each one
 * added later. Loading has to come first, since commands missing from the pool cannot be shown.
 */
#include "framework/cvesktoolbar2.h"

#include "framework/fontchoice.h"
#include "framework/uilanguage.h"
#include "platform/ui/commands.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QActionEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kShiftJisCharset = 128;
constexpr int kLabelPointSize = 9;
constexpr QSize kPictureSize{16, 15};
// Room around a label and a picture inside a button.
constexpr int kLabelMargin = 8;
constexpr int kPictureMargin = 7;
// A stored set larger than this is no toolbar of ours.
constexpr size_t kMaxStoredButtons = 1024;

QFont labelFont() {
    LOGFONTA face = DefaultFontForCharset(kShiftJisCharset);
    // strnlen stops at the field's size, so a face name that fills the whole array without a
    // terminator is still read within bounds.
    QFont font(
        QStringFromAnsi(std::string(face.lfFaceName, strnlen(face.lfFaceName, LF_FACESIZE))));
    font.setPointSize(kLabelPointSize);
    return font;
}

// A button's label as the bar shows it.
QString labelText(const SavedButton& button) {
    return button.label.empty() ? QStringLiteral(" ") : QStringFromAnsi(button.label);
}

} // namespace

CVeskToolBar2::CVeskToolBar2(QWidget* parent) : QToolBar(parent), labelFont_(labelFont()) {
    setMovable(!hideGripper);
    setFloatable(false);
    setIconSize(kPictureSize);
    setFont(labelFont_);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

CVeskToolBar2::~CVeskToolBar2() = default;

bool CVeskToolBar2::LoadToolBarEx(int resourceId) {
    const ToolBarTemplate* resource = FindToolBarResource(resourceId);
    if (!resource)
        return false;
    // Reached only once the resource is found, so a failed load leaves the old buttons in place.
    ClearButtons();
    for (UINT command : resource->buttons) {
        SavedButton button{command, {}, {}};
        if (command != 0 && resource->picture)
            button.picture = resource->picture(command);
        AddSavedButton(button);
    }
    // Runs before the pool is taken, so buttons that an override adds or changes here are saved as
    // well.
    OnButtonsLoaded();
    // SaveButtons appends to the pool; without this, a second load would leave the first
    // resource's buttons in it.
    FreeSavedButtons();
    SaveButtons();
    // The pool is new, so the size of labelled buttons has to be worked out again and given to the
    // new buttons.
    SetShowText(showText_);
    return true;
}

void CVeskToolBar2::FreeSavedButtons() {
    saved_.clear();
}

void CVeskToolBar2::ResetButtons() {
    ClearButtons();
    for (const SavedButton& button : saved_)
        AddSavedButton(button);
    ApplyButtonSize();
}

// Appends in bar order, so the pool must be empty beforehand if it is to match the bar.
// GetButtonText gets the index in the bar, separators counted.
void CVeskToolBar2::SaveButtons() {
    const QList<QAction*> buttons = actions();
    for (int index = 0; index < buttons.size(); ++index) {
        QAction* action = buttons[index];
        SavedButton saved{GetCommandId(action), action->icon().pixmap(kPictureSize), {}};
        if (!action->isSeparator()) {
            saved.label = GetButtonText(index);
            action->setText(labelText(saved));
        }
        saved_.push_back(std::move(saved));
    }
    // The measured size belonged to the old pool; the next GetTextButtonSize measures again.
    textButtonSize_.reset();
}

QSize CVeskToolBar2::GetTextButtonSize() const {
    if (textButtonSize_)
        return *textButtonSize_;
    const QFontMetrics metrics(labelFont_);
    QSize largest(0, 0);
    for (const SavedButton& saved : saved_) {
        if (saved.command == 0)
            continue;
        // Width and height grow separately, so the result can join the width of one button with
        // the height of another. A label 40 wide in a font 14 high needs max(16, 40) + 8 = 48 by
        // 15 + 14 + 7 = 36; a label 10 wide still gets 16 + 8 = 24.
        largest = largest.expandedTo(
            QSize(std::max(kPictureSize.width(), metrics.horizontalAdvance(labelText(saved))) +
                      kLabelMargin,
                  kPictureSize.height() + metrics.height() + kPictureMargin));
    }
    textButtonSize_ = largest;
    return largest;
}

std::string CVeskToolBar2::GetButtonText(int) {
    return {};
}

void CVeskToolBar2::SetShowText(bool show) {
    // The size must be set before ApplyButtonSize, which reads it, as does actionEvent for buttons
    // added later.
    buttonSize_ = show ? GetTextButtonSize() : kDefaultButtonSize;
    setToolButtonStyle(show ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    ApplyButtonSize();
    // Tooltips are the opposite of labels; this overrides an earlier SetToolTips.
    toolTips_ = !show;
    showText_ = show;
}

void CVeskToolBar2::Customize() {
    // The dialog reads and changes the bar through its ToolBarCustomizer methods while exec runs.
    ToolBarCustomizeDialog dialog(*this, CustomizeTexts(), window());
    dialog.exec();
    SetShowText(showText_);
}

std::vector<UINT> CVeskToolBar2::GetButtonCommands() const {
    std::vector<UINT> commands;
    for (const QAction* action : actions())
        commands.push_back(action->isSeparator() ? 0 : GetCommandId(action));
    return commands;
}

// Keeps the order given, and a command given twice appears twice. With 101 saved and 999 not,
// {101, 0, 999} shows button 101 and a separator.
void CVeskToolBar2::SetButtonCommands(const std::vector<UINT>& commands) {
    ClearButtons();
    for (UINT command : commands) {
        auto saved = std::find_if(saved_.begin(), saved_.end(),
                                  [command](const SavedButton& b) { return b.command == command; });
        // Separators are made afresh, so they can be placed even when the pool has none.
        if (command == 0)
            AddSavedButton(SavedButton{});
        else if (saved != saved_.end())
            AddSavedButton(*saved);
    }
    ApplyButtonSize();
}

std::vector<BYTE> CVeskToolBar2::SaveButtonState() const {
    std::vector<BYTE> state;
    for (UINT command : GetButtonCommands()) {
        const uint32_t value = command;
        // Lowest byte first, four bytes a button, whatever the machine's byte order: command
        // 0x1234 becomes 34 12 00 00, a separator four zero bytes.
        for (int shift = 0; shift < 32; shift += 8)
            state.push_back(BYTE(value >> shift));
    }
    return state;
}

bool CVeskToolBar2::RestoreButtonState(const std::vector<BYTE>& state) {
    // Checked before the bar is touched. The limit allows 1024 * 4 = 4096 bytes; an empty state,
    // which a bar without buttons saves, is refused too.
    if (state.empty() || state.size() % 4 != 0 || state.size() / 4 > kMaxStoredButtons)
        return false;
    std::vector<UINT> commands;
    for (size_t at = 0; at < state.size(); at += 4) {
        // Each byte is widened to UINT before its shift, so a high top byte cannot run into the
        // sign bit of an int.
        commands.push_back(UINT(state[at]) | UINT(state[at + 1]) << 8 | UINT(state[at + 2]) << 16 |
                           UINT(state[at + 3]) << 24);
    }
    SetButtonCommands(commands);
    return true;
}

bool CVeskToolBar2::GetButtonInfo(int index, ToolBarButtonInfo& info) {
    // The index counts in the saved pool, not in the bar, so buttons the user has removed are
    // still described.
    if (index < 0 || size_t(index) >= saved_.size())
        return false;
    const SavedButton& saved = saved_[size_t(index)];
    info.command = saved.command;
    info.icon = QIcon(saved.picture);
    info.text = QStringFromAnsi(saved.label);
    return true;
}

std::vector<ToolBarButtonInfo> CVeskToolBar2::GetCurrentButtons() {
    std::vector<ToolBarButtonInfo> buttons;
    for (const QAction* action : actions()) {
        ToolBarButtonInfo info;
        if (!action->isSeparator()) {
            info.command = GetCommandId(action);
            info.icon = action->icon();
            // A button without a label carries a blank as its text, so the tooltip stands in for
            // it.
            info.text = action->text().trimmed().isEmpty() ? action->toolTip() : action->text();
        }
        buttons.push_back(info);
    }
    return buttons;
}

void CVeskToolBar2::SetCurrentButtons(const std::vector<UINT>& commands) {
    SetButtonCommands(commands);
}

void CVeskToolBar2::OnToolBarChange() {
    ApplyButtonSize();
}

ToolBarCustomizeTexts CVeskToolBar2::CustomizeTexts() const {
    ToolBarCustomizeTexts texts;
    // Other languages keep the texts that ToolBarCustomizeTexts starts with.
    if (GetUILanguage() != kUILanguageJapanese)
        return texts;
    texts.caption = QString::fromUtf8("ツール バーのカスタマイズ");
    texts.available = QString::fromUtf8("利用できるボタン(&V):");
    texts.current = QString::fromUtf8("現在のボタン(&T):");
    texts.add = QString::fromUtf8("追加(&A) ->");
    texts.remove = QString::fromUtf8("<- 削除(&R)");
    texts.close = QString::fromUtf8("閉じる(&C)");
    texts.reset = QString::fromUtf8("リセット(&E)");
    texts.help = QString::fromUtf8("ヘルプ(&H)");
    texts.moveUp = QString::fromUtf8("上へ移動(&U)");
    texts.moveDown = QString::fromUtf8("下へ移動(&D)");
    texts.separator = QString::fromUtf8("区切り");
    return texts;
}

QAction* CVeskToolBar2::AddSavedButton(const SavedButton& button) {
    if (button.command == 0)
        return addSeparator();
    // The bar is made the action's parent, which is how ClearButtons knows that it may delete it.
    auto* action = new QAction(QIcon(button.picture), labelText(button), this);
    SetCommandId(action, button.command);
    // Leads to actionEvent, which gives the new button its size and event filter.
    addAction(action);
    return action;
}

void CVeskToolBar2::ClearButtons() {
    // actions() returns a copy of the list, so removing while looping is fine. Actions owned by
    // someone else are only taken off the bar, not deleted.
    for (QAction* action : actions()) {
        removeAction(action);
        if (action->parent() == this)
            delete action;
    }
}

void CVeskToolBar2::ApplyButtonSize() {
    for (QAction* action : actions()) {
        if (QWidget* button = widgetForAction(action); button && !action->isSeparator())
            button->setFixedSize(buttonSize_);
    }
}

bool CVeskToolBar2::eventFilter(QObject* watched, QEvent* event) {
    // actionEvent installs this filter on the buttons; returning true swallows the event, so no
    // tooltip appears while labels are shown.
    if (event->type() == QEvent::ToolTip && !toolTips_)
        return true;
    return QToolBar::eventFilter(watched, event);
}

void CVeskToolBar2::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget* under = childAt(event->position().toPoint());
    // Bare bar, where childAt gives null, and separators open the dialog; a double click on a
    // button does not.
    if (!qobject_cast<QToolButton*>(under))
        Customize();
    QToolBar::mouseDoubleClickEvent(event);
}

void CVeskToolBar2::actionEvent(QActionEvent* event) {
    // The base class must go first: it creates the button's widget, which widgetForAction finds
    // only afterwards.
    QToolBar::actionEvent(event);
    if (event->type() != QEvent::ActionAdded || event->action()->isSeparator())
        return;
    if (QWidget* button = widgetForAction(event->action())) {
        button->installEventFilter(this);
        button->setFixedSize(buttonSize_);
    }
}
