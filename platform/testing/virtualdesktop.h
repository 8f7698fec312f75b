#pragma once
// A user's desktop for tests that act on real applications: a virtual X
// server on a display number it picks itself (Xvfb -displayfd), with the
// openbox window manager, a notification area (trayer, a dock window along
// the bottom edge, on top of the stacking order as on a user's desktop)
// and, where asked, the AT-SPI accessibility bus;
// applications started on it, waits for their windows, and pictures of the
// screen. DISPLAY points at it while it lives. Every wait is a wait on an
// X event (or a bus name) with a time limit. What the desktop's programs
// write goes to desktop.log in its home folder, and they die with the test.

#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class X11Connection;

class VirtualDesktop {
public:
    struct Options {
        bool windowManager = true;
        // The AT-SPI bus, with accessibility on for GTK and Qt programs.
        bool accessibility = false;
        // The notification area (with the window manager only).
        bool tray = true;
        // Qt programs started while it lives draw on it, not offscreen
        // (QT_QPA_PLATFORM=xcb).
        bool qtOnX11 = false;
    };

    VirtualDesktop();
    explicit VirtualDesktop(Options options);
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // The programs the desktop needs are installed (scripts/install-deps).
    static bool Available(bool accessibility = false);

    bool ready() const { return x_ != nullptr; }
    const std::string& display() const { return display_; }
    // The notification area's dock window; 0 without one.
    uint32_t trayWindow() const { return trayWindow_; }
    // A home folder of the desktop's own (HOME and the XDG folders point into it).
    const TempDir& home() const { return home_; }

    // Starts a program on the desktop in a process group of its own.
    ChildProcess& Start(const std::string& program, const std::vector<std::string>& arguments = {});

    // A shown top-level window of the process (of any process for 0) whose
    // title holds `title` (any title when empty); 0 when none shows within
    // the time.
    uint32_t WaitForWindow(int processId, const std::string& title = {}, int timeoutMs = 30000);
    // A shown window of the process that the window manager does not manage
    // (a pop-up menu, a tooltip-like window); 0 when none shows within the time.
    uint32_t WaitForPopup(int processId, int timeoutMs = 10000);
    // Until the window is no longer shown (or is gone); false after the time.
    bool WaitForHidden(uint32_t window, int timeoutMs = 10000);
    // The window's place on the screen; empty when it cannot be had.
    QRect WindowGeometry(uint32_t window);
    // The window manager's frame around a client window (the client's own
    // window where it has none).
    uint32_t FrameWindow(uint32_t window);
    // Until the window is the active one and holds the keyboard focus;
    // false after the time.
    bool WaitForActive(uint32_t window, int timeoutMs = 10000);
    // A window of the process inside `ancestor`'s tree (a program's icon
    // embedded in a tray); 0 when none comes within the time.
    uint32_t WaitForDescendant(uint32_t ancestor, int processId, int timeoutMs = 10000);
    // The owner of a selection such as "_NET_SYSTEM_TRAY_S0", once it has one.
    uint32_t WaitForSelectionOwner(const std::string& selection, int timeoutMs = 10000);

    // The names of the atoms a property of the window lists
    // (_NET_WM_ALLOWED_ACTIONS, _NET_WM_STATE, _NET_WM_WINDOW_TYPE).
    std::vector<std::string> AtomNames(uint32_t window, const std::string& property);
    // Asks the window manager, as a taskbar does, to add the states
    // (_NET_WM_STATE_MAXIMIZED_VERT ...) to the window, or to minimise it
    // for "_NET_WM_STATE_HIDDEN"; true once it has handled the requests,
    // whether it granted them or not.
    bool RequestWindowStates(uint32_t window, const std::vector<std::string>& states,
                             int timeoutMs = 10000);

    // Whether `upper` is stacked above `lower` as the X server stacks the
    // top-level windows (a managed window's frame stands for it).
    bool StackedAbove(uint32_t upper, uint32_t lower);

    std::string WindowTitle(uint32_t window);
    int32_t WindowProcess(uint32_t window);
    uint32_t ActiveWindow();

    // The whole screen as a PNG; false when it cannot be written.
    bool Screenshot(const std::string& path);
    // One window's own picture as a PNG. Pop-up menus show right this way
    // where the whole screen's picture may show them black.
    bool Screenshot(const std::string& path, uint32_t window);

private:
    bool waitUntil(const std::function<bool()>& holds, int timeoutMs);
    void startAccessibility();
    bool startTray();
    void setEnvironment(const std::string& name, const std::optional<std::string>& value);
    std::vector<uint32_t> clientWindows();
    // The child of the root that holds the window; 0 for none.
    uint32_t topLevelOf(uint32_t window);
    // Whether the window is shown; its mapping and title wake the waits
    // from now on.
    bool isViewable(uint32_t window);
    // Whether the X input focus is in the window or one of its children.
    bool holdsInputFocus(uint32_t window);
    std::string log() const;

    Options options_;
    TempDir home_{"virtual-desktop"};
    std::unique_ptr<ChildProcess> server_;
    std::vector<std::unique_ptr<ChildProcess>> programs_;
    std::string display_;
    uint32_t trayWindow_ = 0;
    // The environment as it was before the desktop set it.
    std::vector<std::pair<std::string, std::optional<std::string>>> previousEnvironment_;
    std::unique_ptr<X11Connection> x_;
};

// The standard output of a shell command, without its last line feed.
std::string CommandOutput(const std::string& command);
// A text quoted for the shell.
std::string ShellQuoted(const std::string& text);
