#pragma once
// The panel's button bar: one button per group of the command list,
// labelled with the group's caption and showing the picture of the member
// it starts; its arrow lists the group's shown members. A component with
// several pictures (the engine pair picker) is asked which to show, and a
// press on its button is its own to handle.

#include "framework/cvesktoolbar2.h"

#include <QIcon>

#include <functional>
#include <map>
#include <vector>

class CCommands;
class IndicationSettings;
class QMenu;
class QToolButton;

class PanelToolBar : public CVeskToolBar2 {
public:
    // The panel's icon that stands in for one that cannot be had.
    static constexpr int kFallbackIcon = 156;

    // `owner` is the panel window (the caller that components are told of).
    PanelToolBar(CCommands& commands, QWidget* owner);

    // Builds the buttons, then lays the bar out with labels or without.
    bool LoadCommands(bool showLabels);
    // One picture per list place, then the extra pictures of the components
    // with several.
    bool LoadIcons();
    bool BuildButtons();

    // The short text of the button's entry; "？？？" without one.
    std::string GetButtonText(int index) override;
    // Labels on or off; the tooltips stay either way.
    void SetShowText(bool show) override;

    // The group's picture and tooltip from its current member (chosen when
    // not set yet), asking a component with several pictures once.
    void UpdateGroupButton(int groupPosition);
    // Which buttons show, with an arrow or as a whole drop-down.
    void ApplyShownEntries(const IndicationSettings& shown);
    // The arrow or a whole drop-down button was pressed: the component's own
    // press, or the menu of the group's shown members.
    void DropDown(int groupPosition);
    // Whether pressing the group's button opens its drop-down.
    bool IsWholeDropDown(int groupPosition) const;

    // Group buttons are enabled when their applet can run: always for an
    // always-enabled group, else as a component with several pictures last
    // reported (its second flag for the groups that follow it), and when no
    // such component reported, enabled.
    bool IsButtonEnabled(int commandId) const;
    // The entry's long text, else its text; a group's from its current member.
    QString ToolTipOf(int position) const;
    QIcon ImageOf(int position) const;
    const QIcon& Image(int index) const { return images_.at(size_t(index)); }
    bool IsDropDownOpen() const { return dropDownOpen_; }

    // A member chosen from a drop-down menu, as its command identifier.
    std::function<void(int commandId)> onMemberChosen;
    // The bar's size changed (labels on or off).
    std::function<void()> onLayoutChanged;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QAction* actionOf(int groupPosition) const;
    QToolButton* buttonOf(int groupPosition) const;
    void fitButtons();
    void fillMenu(int groupPosition, QMenu& menu);
    // The current picture of a component with several, asked for when unknown.
    int currentImageOf(int position);
    void pressComponent(int groupPosition);

    CCommands& commands_;
    QWidget* owner_;
    const IndicationSettings* shown_ = nullptr;
    std::vector<QIcon> images_;
    // Each group's drop-down menu, by the group's place.
    std::map<int, QMenu*> menus_;
    bool reported_ = false;
    bool firstFlag_ = false;
    bool secondFlag_ = false;
    bool dropDownOpen_ = false;
};
