/*
 * Turns the command list into toolbar buttons and keeps each one's picture, tooltip, arrow and
 * menu in step with its group's current member. LoadCommands comes first: it fills images_ and
 * then makes a button and a menu for each group; ApplyShownEntries then applies the user's choice
 * of visible members. List positions tie the parts together, as they index images_, key menus_ and
 * are captured by the menu handlers, so a reordered list needs a new load. Accepted answers from a
 * component with several pictures set reported_, firstFlag_ and secondFlag_, which IsButtonEnabled
 * reads for the bar's groups.
 */
#include "panel/paneltoolbar.h"

#include "framework/componentbutton.h"
#include "panel/ccommands.h"
#include "panel/cindicationsetting.h"
#include "platform/com/activation.h"
#include "platform/ui/commands.h"
#include "platform/ui/hwnd.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/programicons.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <new>

namespace {

// Substituting an icon instead of skipping a missing one keeps images_ aligned with the list
// positions.
QIcon iconOr156(const QIcon& icon) {
    return icon.isNull() ? LoadIconResource(PanelToolBar::kFallbackIcon) : icon;
}

// Gives a null pointer when the progId is not registered or the object cannot be created; both
// callers test for that.
ComPtr<IComponentButton> componentButton(const std::u16string& progId) {
    CLSID clsid{};
    ComPtr<IComponentButton> button;
    if (SUCCEEDED(CLSIDFromProgID(progId.c_str(), &clsid)))
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<IComponentButton>, button.putVoid());
    return button;
}

} // namespace

PanelToolBar::PanelToolBar(CCommands& commands, QWidget* owner)
    : CVeskToolBar2(owner), commands_(commands), owner_(owner) {
    setIconSize(QSize(16, 16));
}

// When the build fails, the previously saved buttons stay as they were. Otherwise the old saved
// set is freed before the new one is stored, and the labels are set last because that step
// measures the finished buttons.
bool PanelToolBar::LoadCommands(bool showLabels) {
    if (!BuildButtons())
        return false;
    FreeSavedButtons();
    SaveButtons();
    SetShowText(showLabels);
    return true;
}

bool PanelToolBar::LoadIcons() {
    images_.clear();
    // The first pass adds exactly one picture per entry, groups included, so a list position is
    // also an index into images_.
    for (int position = 0; position < commands_.Count(); ++position) {
        const CommandEntry& entry = commands_.At(position);
        images_.push_back(iconOr156(entry.kind == CommandEntry::Component
                                        ? ExtractIcon(entry.serverPath, int(entry.iconNo))
                                        : LoadIconResource(int(entry.iconNo))));
    }
    // Extra pictures need a second pass, since adding them in the first would shift the pictures
    // of later entries. With four entries and one component of iconNo 501 and iconCount 3,
    // firstExtraImage becomes 4 and icons 501, 502 and 503 take places 4, 5 and 6.
    for (int position = 0; position < commands_.Count(); ++position) {
        CommandEntry& entry = commands_.At(position);
        if (entry.kind != CommandEntry::Component || !entry.HasManyIcons())
            continue;
        entry.firstExtraImage = int(images_.size());
        // A negative value means not asked yet, so a reload makes currentImageOf query the
        // component again.
        entry.currentImage = -1;
        for (LONG icon = entry.iconNo; icon < entry.iconNo + entry.iconCount; ++icon)
            images_.push_back(iconOr156(ExtractIcon(entry.serverPath, int(icon))));
    }
    return true;
}

bool PanelToolBar::BuildButtons() {
    std::vector<int> groups;
    if (commands_.GetGroups(&groups) == 0)
        return false;
    // The pictures must be in place before the loop below, which reads them through Image and
    // UpdateGroupButton.
    if (!LoadIcons())
        return false;
    ClearButtons();
    for (int group : groups) {
        AddSavedButton({UINT(commands_.At(group).commandId), Image(group).pixmap(16, 16), {}});
        auto* menu = new QMenu(this);
        menu->setToolTipsVisible(true);
        // The menu is filled each time it opens, so it follows the visible members and the current
        // member of that moment.
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, group, menu] {
            dropDownOpen_ = true;
            fillMenu(group, *menu);
        });
        QObject::connect(menu, &QMenu::aboutToHide, this, [this] { dropDownOpen_ = false; });
        menus_[group] = menu;
        // This has to come after AddSavedButton, because the button is looked up among the bar's
        // actions by its command identifier.
        UpdateGroupButton(group);
    }
    return true;
}

std::string PanelToolBar::GetButtonText(int index) {
    const QList<QAction*> buttons = actions();
    // An index outside the bar gives -1, as an unknown command would, and both end in the
    // placeholder text below.
    const int position = index >= 0 && index < buttons.size()
                             ? commands_.FindByCommandId(int(GetCommandId(buttons[index])))
                             : -1;
    if (position < 0 || commands_.At(position).shortText.empty())
        return AnsiFromQString(QString::fromUtf8("？？？"));
    return AnsiFromQString(QString::fromStdU16String(commands_.At(position).shortText));
}

void PanelToolBar::SetShowText(bool show) {
    CVeskToolBar2::SetShowText(show);
    // The buttons tell their long texts with their labels shown too.
    SetToolTips(true);
    // Labels change the buttons' size hints, so the common size is worked out again before the
    // listener hears of the new layout.
    fitButtons();
    if (onLayoutChanged)
        onLayoutChanged();
}

QAction* PanelToolBar::actionOf(int groupPosition) const {
    const UINT id = UINT(commands_.At(groupPosition).commandId);
    for (QAction* action : actions())
        if (GetCommandId(action) == id)
            return action;
    return nullptr;
}

// Null when the group has no action or its widget is not a QToolButton; callers check before use.
QToolButton* PanelToolBar::buttonOf(int groupPosition) const {
    QAction* action = actionOf(groupPosition);
    return action ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
}

int PanelToolBar::currentImageOf(int position) {
    CommandEntry& member = commands_.At(position);
    if (member.currentImage >= 0)
        return member.currentImage;
    // The first picture is stored before asking, so a component that fails or is absent is not
    // asked again until LoadIcons resets the value.
    member.currentImage = member.firstExtraImage;
    if (ComPtr<IComponentButton> button = componentButton(member.progId)) {
        LONG offset = 0;
        LONG first = 0;
        LONG second = 0;
        if (SUCCEEDED(
                button->QueryState(HwndToLong(HwndOf(owner_)), 0, &offset, &first, &second)) &&
            offset >= 0 && offset < member.iconCount) {
            member.currentImage = member.firstExtraImage + offset;
            // The flags are taken only with a valid offset, so a refused answer leaves the
            // enabling of the groups unchanged.
            reported_ = true;
            firstFlag_ = first != 0;
            secondFlag_ = second != 0;
        }
    }
    return member.currentImage;
}

void PanelToolBar::UpdateGroupButton(int groupPosition) {
    CommandEntry& group = commands_.At(groupPosition);
    // The default is the entry right after the group, which relies on the list keeping a group's
    // members directly behind it. A group with no member there keeps -1 and its button is left
    // alone.
    if (group.currentMember < 0 && groupPosition + 1 < commands_.Count() &&
        commands_.At(groupPosition + 1).IsMember())
        group.currentMember = groupPosition + 1;
    QAction* action = actionOf(groupPosition);
    if (!action || group.currentMember < 0)
        return;
    const CommandEntry& member = commands_.At(group.currentMember);
    // A member's own position is its picture's index; only a component with several pictures
    // points into the extra range instead.
    int image = group.currentMember;
    if (member.HasManyIcons() && member.firstExtraImage >= 0)
        image = currentImageOf(group.currentMember);
    if (image >= 0 && image < int(images_.size()))
        action->setIcon(images_[size_t(image)]);
    action->setToolTip(ToolTipOf(groupPosition));
}

void PanelToolBar::ApplyShownEntries(const IndicationSettings& shown) {
    // Only the address is kept, for later menu fills and IsWholeDropDown, so the settings object
    // must live for as long as those can run.
    shown_ = &shown;
    std::vector<int> groups;
    commands_.GetGroups(&groups);
    for (int groupPosition : groups) {
        CommandEntry& group = commands_.At(groupPosition);
        std::vector<int> members;
        commands_.GetCommands(group.groupId, &members);
        std::vector<int> visible;
        for (int member : members)
            if (shown.IsShown(member))
                visible.push_back(member);
        // A visible current member is kept. If nothing is visible the old choice also stays, and
        // only the button is hidden further down.
        if (group.currentMember >= 0 && !shown.IsShown(group.currentMember) && !visible.empty()) {
            // An ordinary member is preferred to a settings one; the first visible settings member
            // is taken only when there is nothing else.
            auto plain = std::find_if(visible.begin(), visible.end(),
                                      [&](int member) { return !commands_.At(member).settings; });
            group.currentMember = plain != visible.end() ? *plain : visible.front();
            UpdateGroupButton(groupPosition);
        }
        QAction* action = actionOf(groupPosition);
        if (!action)
            continue;
        action->setVisible(!visible.empty());
        QToolButton* button = buttonOf(groupPosition);
        if (!button)
            continue;
        // An arrow for two members or more.
        button->setMenu(visible.size() >= 2 ? menus_[groupPosition] : nullptr);
        button->setPopupMode(visible.size() >= 2 ? QToolButton::MenuButtonPopup
                                                 : QToolButton::DelayedPopup);
    }
    ApplyButtonSize();
    // Gaining or losing an arrow can change a size hint, so the buttons are measured after all
    // groups are done.
    fitButtons();
}

void PanelToolBar::fitButtons() {
    // One size for all, large enough for the style's frame, the label and
    // the arrow: a smaller one cuts the buttons off at the bar's edge.
    QSize size = GetButtonSize();
    // The first loop finds the largest width and height separately and the second applies them:
    // hints of 60x40 and 80x36 give every button 80x40. Separators keep their own size.
    for (QAction* action : actions())
        if (QWidget* button = widgetForAction(action); button && !action->isSeparator())
            size = size.expandedTo(button->sizeHint());
    for (QAction* action : actions())
        if (QWidget* button = widgetForAction(action); button && !action->isSeparator())
            button->setFixedSize(size);
}

bool PanelToolBar::IsWholeDropDown(int groupPosition) const {
    const CommandEntry& group = commands_.At(groupPosition);
    // Before the first ApplyShownEntries there is no visibility to count, so the answer is false.
    if (!shown_ || group.currentMember < 0)
        return false;
    std::vector<int> members;
    commands_.GetCommands(group.groupId, &members);
    int visible = 0;
    for (int member : members)
        visible += shown_->IsShown(member) ? 1 : 0;
    return visible == 1 && commands_.At(group.currentMember).HasManyIcons();
}

void PanelToolBar::DropDown(int groupPosition) {
    const CommandEntry& group = commands_.At(groupPosition);
    if (group.currentMember >= 0 && commands_.At(group.currentMember).HasManyIcons()) {
        pressComponent(groupPosition);
        return;
    }
    // With fewer than two visible members ApplyShownEntries has detached the menu, and nothing
    // opens.
    if (QToolButton* button = buttonOf(groupPosition); button && button->menu())
        button->showMenu();
}

// The group must have a current member, since its position is used unchecked; both callers test
// that first.
void PanelToolBar::pressComponent(int groupPosition) {
    CommandEntry& member = commands_.At(commands_.At(groupPosition).currentMember);
    QToolButton* button = buttonOf(groupPosition);
    ComPtr<IComponentButton> component = componentButton(member.progId);
    if (!button || !component)
        return;
    const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
    const LONG caller = HwndToLong(HwndOf(owner_));
    // The flag covers the whole call to Press, so IsDropDownOpen reports true while the component
    // handles it.
    dropDownOpen_ = true;
    // QRect's right() and bottom() lie on the last pixel, while the component is given the edge
    // just past it. A button at left 100 and 24 wide has right() 123 and passes 124.
    component->Press(caller, 0, caller, place.left(), place.top(), place.right() + 1,
                     place.bottom() + 1);
    dropDownOpen_ = false;
    LONG offset = 0;
    LONG first = 0;
    LONG second = 0;
    if (FAILED(component->QueryState(caller, 0, &offset, &first, &second)) || offset < 0 ||
        offset >= member.iconCount)
        return;
    if (member.firstExtraImage + offset != member.currentImage) {
        // Stored before the update, so that currentImageOf returns this picture instead of
        // querying the component again.
        member.currentImage = member.firstExtraImage + offset;
        UpdateGroupButton(groupPosition);
        reported_ = true;
        firstFlag_ = first != 0;
        secondFlag_ = second != 0;
    }
}

void PanelToolBar::fillMenu(int groupPosition, QMenu& menu) {
    menu.clear();
    const CommandEntry& group = commands_.At(groupPosition);
    // Qt is still opening the menu when this runs from aboutToShow, so the hiding and the press
    // are put off to the next turn of the event loop. Passing the menu as context cancels the call
    // if the menu is destroyed first.
    if (group.currentMember >= 0 && commands_.At(group.currentMember).HasManyIcons()) {
        // The component shows its own choice instead.
        QTimer::singleShot(0, &menu, [this, &menu, groupPosition] {
            menu.hide();
            pressComponent(groupPosition);
        });
        return;
    }
    try {
        std::vector<int> members;
        commands_.GetCommands(group.groupId, &members);
        bool first = true;
        for (int position : members) {
            if (shown_ && !shown_->IsShown(position))
                continue;
            const CommandEntry& member = commands_.At(position);
            // A separator belongs to the member after it and is dropped for the first visible one,
            // so hiding the members above cannot leave a line at the top of the menu.
            if (!first && member.splitter)
                menu.addSeparator();
            first = false;
            QAction* item =
                menu.addAction(images_.at(size_t(position)),
                               QStringLiteral(" ") + QString::fromStdU16String(member.text));
            item->setCheckable(true);
            item->setChecked(position == group.currentMember);
            item->setToolTip(ToolTipOf(position));
            // The identifier is copied into the handler, so triggering the item does not depend on
            // the entry reference.
            const int commandId = member.commandId;
            QObject::connect(item, &QAction::triggered, this, [this, commandId] {
                if (onMemberChosen)
                    onMemberChosen(commandId);
            });
        }
    } catch (const std::bad_alloc&) {
        AfxMessageBox(AnsiFromQString(QString::fromUtf8(
            "メモリが不足しました。\r\n処理を中止します。\r\n[CMainFrame::ToolbarDropDown]")));
    }
}

bool PanelToolBar::IsButtonEnabled(int commandId) const {
    const int position = commands_.FindByCommandId(commandId);
    // Unknown identifiers and plain members are never disabled here; the rules below concern
    // groups only.
    if (position < 0 || !commands_.At(position).IsGroup())
        return true;
    const CommandEntry& group = commands_.At(position);
    if (group.alwaysEnabled || !reported_)
        return true;
    // The second flag counts only while the first is set. With first true and second false, groups
    // marked enableFromComponent are disabled and the others enabled; with first false both kinds
    // are disabled.
    if (group.enableFromComponent && firstFlag_)
        return secondFlag_;
    return firstFlag_;
}

QString PanelToolBar::ToolTipOf(int position) const {
    const CommandEntry* entry = &commands_.At(position);
    if (entry->IsGroup()) {
        // A group with no current member has nothing to describe and gets an empty tooltip.
        if (entry->currentMember < 0)
            return {};
        entry = &commands_.At(entry->currentMember);
    }
    return QString::fromStdU16String(!entry->longText.empty() ? entry->longText : entry->text);
}

// A position out of range gives a null icon here, whereas Image throws.
QIcon PanelToolBar::ImageOf(int position) const {
    return position >= 0 && position < int(images_.size()) ? images_[size_t(position)] : QIcon();
}

void PanelToolBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // No customisation here: the panel's buttons come from its list.
    event->ignore();
}
