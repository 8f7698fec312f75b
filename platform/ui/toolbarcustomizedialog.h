#pragma once
// The toolbar customisation dialog of the system's toolbars: the buttons the
// toolbar offers on the left, its current buttons on the right; Add,
// Remove, Move Up and Move Down change the toolbar at once, Reset asks the
// toolbar for its default set, Help asks it for help, Close ends the dialog.
// The toolbar answers through ToolBarCustomizer, as it answers the system's
// customisation notifications.

#include "platform/win/wintypes.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <vector>

class QListWidget;
class QPushButton;

// One button as the dialog lists it; command 0 is a separator.
struct ToolBarButtonInfo {
    UINT command = 0;
    QString text;
    QIcon icon;
};

class ToolBarCustomizer {
public:
    virtual ~ToolBarCustomizer() = default;
    // The offered button at `index`; false past the last one, which ends the list.
    virtual bool GetButtonInfo(int index, ToolBarButtonInfo& info) = 0;
    virtual std::vector<ToolBarButtonInfo> GetCurrentButtons() = 0;
    // The toolbar shows these buttons (by command) from now on.
    virtual void SetCurrentButtons(const std::vector<UINT>& commands) = 0;
    virtual bool QueryInsert(int index) = 0;
    virtual bool QueryDelete(int index) = 0;
    virtual void OnReset() = 0;
    virtual void OnHelp() = 0;
    // After every change.
    virtual void OnToolBarChange() = 0;
};

struct ToolBarCustomizeTexts {
    QString caption = QStringLiteral("Customize Toolbar");
    QString available = QStringLiteral("A&vailable toolbar buttons:");
    QString current = QStringLiteral("&Toolbar buttons:");
    QString add = QStringLiteral("&Add ->");
    QString remove = QStringLiteral("<- &Remove");
    QString close = QStringLiteral("&Close");
    QString reset = QStringLiteral("R&eset");
    QString help = QStringLiteral("&Help");
    QString moveUp = QStringLiteral("Move &Up");
    QString moveDown = QStringLiteral("Move &Down");
    QString separator = QStringLiteral("Separator");
};

class ToolBarCustomizeDialog : public QDialog {
public:
    // Control ids of its buttons and lists.
    static constexpr int kAvailableList = 201;
    static constexpr int kCurrentList = 202;
    static constexpr int kAddButton = 203;
    static constexpr int kRemoveButton = 204;
    static constexpr int kResetButton = 205;
    static constexpr int kHelpButton = 206;
    static constexpr int kMoveUpButton = 207;
    static constexpr int kMoveDownButton = 208;
    static constexpr int kCloseButton = 1;

    ToolBarCustomizeDialog(ToolBarCustomizer& toolbar, const ToolBarCustomizeTexts& texts,
                           QWidget* parent);

    // The offered buttons that are not on the toolbar (and the separator).
    QListWidget* AvailableList() const { return available_; }
    QListWidget* CurrentList() const { return current_; }

    void AddSelected();
    void RemoveSelected();
    void MoveSelected(int step);
    void Reset();

private:
    void reload(int selectCurrent);
    void change(const std::vector<UINT>& commands, int selectCurrent);
    std::vector<UINT> currentCommands() const;

    ToolBarCustomizer& toolbar_;
    ToolBarCustomizeTexts texts_;
    QListWidget* available_;
    QListWidget* current_;
};
