#pragma once
// Command ids: menu items, toolbar buttons and accelerators carry the
// numbers of the resources; a command goes along the window's route of
// command targets until one handles it, and the same route decides whether
// the item is enabled, checked or renamed (update-UI).

#include "platform/win/wintypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// What the update handlers decided for one command id; applied to every
// item that carries the id.
class CmdUI {
public:
    explicit CmdUI(UINT id) : id_(id) {}
    UINT id() const { return id_; }

    void Enable(bool on = true) { enabled_ = on; }
    void SetCheck(int check = 1) { checked_ = check; }
    void SetText(const QString& text) { text_ = text; }

    std::optional<bool> enabled() const { return enabled_; }
    const std::optional<QString>& text() const { return text_; }
    void ApplyTo(QAction& action) const;

private:
    UINT id_;
    std::optional<bool> enabled_;
    std::optional<int> checked_;
    std::optional<QString> text_;
};

// One target's handlers, by id or by a range of ids.
class CommandMap {
public:
    void OnCommand(UINT id, std::function<void()> handler);
    void OnCommandRange(UINT first, UINT last, std::function<void(UINT id)> handler);
    void OnUpdate(UINT id, std::function<void(CmdUI&)> handler);
    void OnUpdateRange(UINT first, UINT last, std::function<void(CmdUI&)> handler);

    bool HasCommand(UINT id) const;
    bool Execute(UINT id) const;
    bool Update(CmdUI& ui) const;

private:
    struct Entry {
        UINT first;
        UINT last;
        std::function<void(UINT)> command;
        std::function<void(CmdUI&)> update;
    };
    // Indices into entries_ of the first command and update handler of an
    // id, -1 for none: found once per id, as refreshes ask for every item.
    struct Found {
        int32_t command = -1;
        int32_t update = -1;
    };
    const Entry* find(UINT id, bool update) const;
    std::vector<Entry> entries_;
    mutable std::unordered_map<UINT, Found> found_;
};

enum class CommandCode { Execute, Update, Query };

// A receiver of commands. The base answers from its own map; a target that
// passes commands on (a frame to its view, document and application)
// overrides OnCmdMsg and asks the others in its order.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Execute: run the handler; Update: run the update handler into `ui`;
    // Query: only say whether a handler exists. True when this target answered.
    virtual bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui);

protected:
    CommandMap& Commands() { return commands_; }

private:
    CommandMap commands_;
};

// Joins a window to the first target of its route. Items of the window that
// carry an id send their triggers along it, WM_COMMAND messages posted to the
// window too, and menus update their items as they open.
class CommandRouter : public QObject {
public:
    CommandRouter(QWidget* window, CommandTarget* first);
    ~CommandRouter() override;

    // The router of the window the object belongs to, or null.
    static CommandRouter* ForObject(const QObject* object);

    bool SendCommand(UINT id) const;
    // Whether the command's update handler leaves it enabled now.
    bool IsCommandEnabled(UINT id) const;
    void UpdateCommandUI(QAction& action) const;
    // Every item of the window that carries an id.
    void UpdateCommandUI() const;
    // Every window that has a router; the application does it at idle time.
    static void UpdateAllWindows();

    // As the class library does by default: an item whose command nobody
    // handles and whose state nobody sets is disabled.
    void SetAutoMenuEnable(bool on) { autoMenuEnable_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The state the update handlers give `ui`'s command.
    void updated(CmdUI& ui) const;

    QPointer<QWidget> window_;
    CommandTarget* first_;
    bool autoMenuEnable_ = true;
};

// Gives the item its command id and sends its triggers along the route of
// its window.
void SetCommandId(QAction* action, UINT id);
// Makes the item an accelerator of the command: it stays enabled, so its
// keys never reach the focused control, and a trigger sends the command only
// while the command is enabled, as the class library's accelerators do.
void SetAcceleratorCommandId(QAction* action, UINT id);
// 0 when the item carries none.
UINT GetCommandId(const QAction* action);
// Makes the menu update its items along the route each time it opens.
void UpdateCommandUIOnShow(QMenu* menu);
