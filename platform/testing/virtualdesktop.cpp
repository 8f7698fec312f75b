/*
 * Runs a headless X server with, on request, a window manager, a tray and an accessibility bus,
 * and lets a test start programs there and watch their windows. The constructor sets the
 * environment before it starts those programs; the destructor ends them and then restores it. `x_`
 * is set only once the server answers and is cleared when the window manager or tray fails to
 * start, so an empty `x_` marks a desktop that did not come up. The waits share one pattern:
 * select the events that announce a change, look, and look again after each event.
 */
#include "platform/testing/virtualdesktop.h"

#include "platform/desktop/x11connection.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Limits each wait for a part of the desktop to start, and the reply to a screenshot request.
constexpr int kStartMs = 30000;

// The first line written to `fd`, or empty when it closes first or takes too long.
std::string readLine(int fd) {
    // Reads byte by byte, so nothing after the newline is taken from `fd`. The time limit applies
    // to each byte, not to the line, and text cut off before its newline counts as no line.
    std::string line;
    pollfd wait{fd, POLLIN, 0};
    char c;
    while (poll(&wait, 1, kStartMs) > 0 && read(fd, &c, 1) == 1) {
        if (c == '\n')
            return line;
        line += c;
    }
    return {};
}

bool installed(const char* program) {
    return std::filesystem::exists(program);
}

} // namespace

// Runs the command in a shell and returns what it printed without the trailing newlines, as $(...)
// would. The exit status is dropped, so a command that fails silently looks the same as one with
// nothing to say.
std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, read);
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string ShellQuoted(const std::string& text) {
    std::string result = "'";
    // Between single quotes the shell takes everything literally but the quote itself, so each one
    // closes the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Looks at fixed paths, so a program installed elsewhere on the PATH does not count. The first
// four are needed whatever the options ask for.
bool VirtualDesktop::Available(bool accessibility) {
    return installed("/usr/bin/Xvfb") && installed("/usr/bin/xdotool") &&
           installed("/usr/bin/openbox") && installed("/usr/bin/trayer") &&
           (!accessibility ||
            (installed("/usr/libexec/at-spi-bus-launcher") && installed("/usr/bin/gdbus")));
}

VirtualDesktop::VirtualDesktop() : VirtualDesktop(Options{}) {}

VirtualDesktop::VirtualDesktop(Options options) : options_(options) {
    int ends[2];
    // Close-on-exec for both ends at first: the reading end must not reach the server, and the
    // writing end gets the flag cleared so that the server can inherit it.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    // The server writes its display number to its end once it takes connections.
    fcntl(ends[1], F_SETFD, 0);
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", std::to_string(ends[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"},
        ChildProcess::Options{false, log()});
    // This process's copy of the writing end must be closed before the read. Otherwise a server
    // that dies would not end the pipe, and readLine would wait out its full time.
    close(ends[1]);
    const std::string number = readLine(ends[0]);
    close(ends[0]);
    if (!server_->started() || number.empty())
        return;
    // A server that reports 99 is display ":99".
    display_ = ":" + number;
    setEnvironment("DISPLAY", display_);
    if (options_.qtOnX11)
        setEnvironment("QT_QPA_PLATFORM", "xcb");
    for (const char* folder : {"config", "data", "cache", "runtime"})
        std::filesystem::create_directories(home_ / folder);
    // The XDG rules want a runtime folder that only its owner can enter.
    std::filesystem::permissions(home_ / "runtime", std::filesystem::perms::owner_all);
    setEnvironment("HOME", home_.path().string());
    setEnvironment("XDG_CONFIG_HOME", (home_ / "config").string());
    setEnvironment("XDG_DATA_HOME", (home_ / "data").string());
    setEnvironment("XDG_CACHE_HOME", (home_ / "cache").string());
    setEnvironment("XDG_RUNTIME_DIR", (home_ / "runtime").string());
    // GTK programs keep their settings in memory, not in a dconf service.
    setEnvironment("GSETTINGS_BACKEND", "memory");
    // Kept in a local until it has proved good, so that `x_` never holds a failed connection.
    auto connection = std::make_unique<X11Connection>(display_.c_str());
    if (!connection->ok())
        return;
    x_ = std::move(connection);
    // Selected on the root before any program starts: waitUntil then wakes when a root property
    // such as _NET_CLIENT_LIST changes, and when a top-level window is created, mapped or
    // destroyed.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x_->get(), x_->root(), XCB_CW_EVENT_MASK, &events);
    xcb_flush(x_->get());
    if (options_.windowManager) {
        Start("/usr/bin/openbox", {"--sm-disable"});
        // A window manager that follows EWMH puts the id of one window in this root property,
        // which shows that it is running before any program opens a window.
        if (!waitUntil(
                [&] { return x_->cardinals(x_->root(), "_NET_SUPPORTING_WM_CHECK").size() == 1; },
                kStartMs)) {
            x_.reset();
            return;
        }
        // The tray is started only under a window manager; without one the option has no effect.
        if (options_.tray && !startTray()) {
            x_.reset();
            return;
        }
    }
    if (options_.accessibility)
        startAccessibility();
}

bool VirtualDesktop::startTray() {
    // trayer now and then dies as it starts: it is started again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ChildProcess& tray =
            Start("/usr/bin/trayer",
                  {"--edge", "bottom", "--align", "right", "--widthtype", "request", "--height",
                   "32", "--transparent", "false", "--SetPartialStrut", "true"});
        // Two things end this wait: a viewable window of the tray's process, or the end of that
        // process, which leaves `trayWindow_` at 0 and leads to the next attempt.
        waitUntil(
            [&] {
                trayWindow_ = 0;
                for (uint32_t window : clientWindows())
                    if (WindowProcess(window) == tray.pid() && isViewable(window))
                        trayWindow_ = window;
                return trayWindow_ != 0 || tray.waitFor(0).has_value();
            },
            kStartMs);
        // The window alone is not enough: programs find the tray of screen 0 through the owner of
        // this selection, so icons could not dock before it is taken.
        if (trayWindow_ && WaitForSelectionOwner("_NET_SYSTEM_TRAY_S0", kStartMs))
            return true;
        trayWindow_ = 0;
        // Dropping the entry ends the failed tray before another one is started. `tray` refers to
        // nothing from here on.
        std::erase_if(programs_, [&](const auto& program) { return program.get() == &tray; });
    }
    return false;
}

VirtualDesktop::~VirtualDesktop() {
    // The order matters: programs go while their server still runs, then this side's connection,
    // and the server last.
    programs_.clear();
    x_.reset();
    server_.reset();
    // Backwards, because a name can be recorded twice. With accessibility on, XDG_RUNTIME_DIR is
    // saved first with the value from outside and then with this desktop's own; the outside value
    // has to be put back last.
    for (auto it = previousEnvironment_.rbegin(); it != previousEnvironment_.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void VirtualDesktop::setEnvironment(const std::string& name,
                                    const std::optional<std::string>& value) {
    // The old value is copied before setenv runs, as the pointer from getenv may not survive the
    // change. An empty optional stands for a variable that was not set, or, as `value`, for one to
    // be removed.
    const char* previous = std::getenv(name.c_str());
    previousEnvironment_.emplace_back(name, previous ? std::optional<std::string>(previous)
                                                     : std::nullopt);
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

// Removes two variables that could turn accessibility off in GTK programs and sets two that turn
// it on in Qt ones. They act only on programs started afterwards, which is why a test's own
// programs come after the constructor.
void VirtualDesktop::startAccessibility() {
    setEnvironment("NO_AT_BRIDGE", std::nullopt);
    setEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    setEnvironment("QT_ACCESSIBILITY", "1");
    setEnvironment("GTK_A11Y", std::nullopt);
    // The bus's socket goes under the runtime folder (else ~/.cache/at-spi/bus,
    // which desktops of tests running side by side would share and remove).
    const std::filesystem::path runtime = home_ / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setEnvironment("XDG_RUNTIME_DIR", runtime.string());
    // Told to end (not killed) when the test ends, it ends its bus too.
    programs_.push_back(std::make_unique<ChildProcess>(
        "/usr/libexec/at-spi-bus-launcher", std::vector<std::string>{"--launch-immediately"},
        ChildProcess::Options{true, log(), SIGTERM}));
    // The property call that follows needs this name on the session bus. The result of neither
    // command is looked at, so the constructor goes on even if the name does not appear within 30
    // seconds.
    CommandOutput("gdbus wait --session --timeout 30 org.a11y.Bus");
    // Properties.Set takes its value as a variant, which gdbus writes as <true>; the inner quotes
    // keep the shell from reading the angle brackets as redirections.
    CommandOutput("gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus "
                  "--method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "
                  "'<true>' >/dev/null 2>&1");
}

ChildProcess& VirtualDesktop::Start(const std::string& program,
                                    const std::vector<std::string>& arguments) {
    // The process belongs to the desktop and ends with it. The vector holds pointers, so the
    // returned reference stays good when later programs make the vector grow.
    programs_.push_back(
        std::make_unique<ChildProcess>(program, arguments, ChildProcess::Options{true, log()}));
    return *programs_.back();
}

std::string VirtualDesktop::log() const {
    return (home_ / "desktop.log").string();
}

// Tests `holds` first, then after each X event, and once more when the time is up or the
// connection fails. The caller must have selected events that announce the change; one that comes
// without an event is noticed only at the next event or at the end. Without a connection `holds`
// is never called, so conditions passed here may use `x_` unchecked.
bool VirtualDesktop::waitUntil(const std::function<bool()>& holds, int timeoutMs) {
    if (!x_)
        return false;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!holds()) {
        // Worked out afresh each turn, so unrelated events cannot stretch the limit: with 1000 ms
        // in all and an event after 300, the next wait gets 700.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // Any event may be the change awaited.
        if (left <= 0 || !x_->waitFor([](const xcb_generic_event_t&) { return true; }, int(left)))
            return holds();
    }
    return true;
}

// Prefers the window manager's own list. When that is empty it falls back to the children of the
// root, which may be anything placed there, so callers filter by process, title or visibility.
// Needs a connection.
std::vector<uint32_t> VirtualDesktop::clientWindows() {
    std::vector<uint32_t> windows = x_->cardinals(x_->root(), "_NET_CLIENT_LIST");
    if (!windows.empty())
        return windows;
    if (XcbPtr<xcb_query_tree_reply_t> tree =
            x_->reply<xcb_query_tree_reply_t>(xcb_query_tree(x_->get(), x_->root()))) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    return windows;
}

std::vector<std::string> VirtualDesktop::AtomNames(uint32_t window, const std::string& property) {
    std::vector<std::string> names;
    if (!x_)
        return names;
    for (uint32_t atom : x_->cardinals(window, property))
        names.push_back(x_->atomName(atom));
    return names;
}

// Asks for the states and then waits for a marker to be toggled twice. True means that the window
// manager has worked through the requests, not that it granted them. Each toggle has `timeoutMs`
// to itself, so the call can take twice as long.
bool VirtualDesktop::RequestWindowStates(uint32_t window, const std::vector<std::string>& states,
                                         int timeoutMs) {
    if (!x_)
        return false;
    auto ask = [&](const std::string& type, std::array<uint32_t, 5> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = x_->atom(type);
        std::copy(data.begin(), data.end(), message.data.data32);
        // Such requests go to the root, where the window manager listens through substructure
        // redirection; the message's own `window` field names the window meant.
        xcb_send_event(x_->get(), 0, x_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    };
    constexpr uint32_t kAdd = 1, kToggle = 2, kFromPager = 2, kIconic = 3;
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Changes to this window's properties are not reported through the root, so the waits below
    // need them selected here.
    xcb_change_window_attributes(x_->get(), window, XCB_CW_EVENT_MASK, &events);
    for (const std::string& state : states) {
        // EWMH leaves the hidden state to the window manager, so minimizing is asked for with the
        // older WM_CHANGE_STATE message instead.
        if (state == "_NET_WM_STATE_HIDDEN")
            ask("WM_CHANGE_STATE", {kIconic, 0, 0, 0, 0});
        else
            ask("_NET_WM_STATE", {kAdd, x_->atom(state), 0, kFromPager, 0});
    }
    // The window manager handles requests in turn: once a state that is
    // toggled after them has changed, it has handled them. The mark is
    // toggled back, leaving the window's state as the requests left it.
    constexpr char kMark[] = "_NET_WM_STATE_SKIP_PAGER";
    auto marked = [&] {
        const std::vector<std::string> now = AtomNames(window, "_NET_WM_STATE");
        return std::find(now.begin(), now.end(), kMark) != now.end();
    };
    // `before` is read anew each turn: if the mark was off, the first turn waits for it to come on
    // and the second for it to go off again.
    for (int turn = 0; turn < 2; ++turn) {
        const bool before = marked();
        ask("_NET_WM_STATE", {kToggle, x_->atom(kMark), 0, kFromPager, 0});
        xcb_flush(x_->get());
        if (!waitUntil([&] { return marked() != before; }, timeoutMs))
            return false;
    }
    return true;
}

// Climbs from parent to parent up to the child of the root, which is the frame when the window
// manager has put one around `window`. Gives 0 when a window on the way is gone, and for the root
// itself, which has no parent.
uint32_t VirtualDesktop::topLevelOf(uint32_t window) {
    while (window != XCB_NONE) {
        XcbPtr<xcb_query_tree_reply_t> tree =
            x_->reply<xcb_query_tree_reply_t>(xcb_query_tree(x_->get(), window));
        if (!tree)
            return 0;
        if (tree->parent == x_->root())
            return window;
        window = tree->parent;
    }
    return 0;
}

bool VirtualDesktop::StackedAbove(uint32_t upper, uint32_t lower) {
    if (!x_)
        return false;
    // Only children of one parent are stacked against each other, so both windows are compared
    // through their top-level ancestors. Two windows within the same one give false.
    const uint32_t above = topLevelOf(upper);
    const uint32_t below = topLevelOf(lower);
    XcbPtr<xcb_query_tree_reply_t> tree =
        x_->reply<xcb_query_tree_reply_t>(xcb_query_tree(x_->get(), x_->root()));
    if (!tree || above == 0 || below == 0 || above == below)
        return false;
    // Bottom first.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const xcb_window_t* end = children + xcb_query_tree_children_length(tree.get());
    // A later place means higher up: with children 5, 8, 9, window 9 is above window 5, as place 0
    // comes before place 2.
    return std::find(children, end, below) < std::find(children, end, above);
}

std::string VirtualDesktop::WindowTitle(uint32_t window) {
    // The UTF-8 title of EWMH comes first; the older WM_NAME is used only when that property
    // cannot be read.
    for (xcb_atom_t name : {x_->atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)})
        if (std::optional<WindowProperty> title = x_->property(window, name))
            return title->bytes.toStdString();
    return {};
}

int32_t VirtualDesktop::WindowProcess(uint32_t window) {
    const std::vector<uint32_t> process = x_->cardinals(window, "_NET_WM_PID");
    // Anything but exactly one number gives 0, which is no program's process id, so a comparison
    // with a real id fails.
    return process.size() == 1 ? int32_t(process[0]) : 0;
}

uint32_t VirtualDesktop::ActiveWindow() {
    const std::vector<uint32_t> active = x_->cardinals(x_->root(), "_NET_ACTIVE_WINDOW");
    return active.size() == 1 ? active[0] : 0;
}

bool VirtualDesktop::isViewable(uint32_t window) {
    // Told of its mapping and its title from now on.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Selected before the state is read: a window mapped just after the answer then sends an
    // event, and the wait looks again. Selecting replaces the mask this connection had on the
    // window before.
    xcb_change_window_attributes(x_->get(), window, XCB_CW_EVENT_MASK, &events);
    XcbPtr<xcb_get_window_attributes_reply_t> attributes =
        x_->reply<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes(x_->get(), window));
    // Viewable means that the window and all its ancestors are mapped, so one inside an unmapped
    // frame does not pass.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// A `processId` of 0 or less accepts windows of any process, and an empty `title` fits every
// title. Returns 0 when the time runs out.
uint32_t VirtualDesktop::WaitForWindow(int processId, const std::string& title, int timeoutMs) {
    uint32_t found = 0;
    waitUntil(
        [&] {
            for (uint32_t window : clientWindows()) {
                if (processId > 0 && WindowProcess(window) != processId)
                    continue;
                // isViewable goes first because it also selects property changes, so a title set
                // later wakes the wait.
                if (isViewable(window) && WindowTitle(window).find(title) != std::string::npos) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

uint32_t VirtualDesktop::WaitForPopup(int processId, int timeoutMs) {
    uint32_t found = 0;
    waitUntil(
        [&] {
            // The children of the root are searched, not the client list: menus and other
            // override-redirect windows bypass the window manager, which does not list them.
            XcbPtr<xcb_query_tree_reply_t> tree =
                x_->reply<xcb_query_tree_reply_t>(xcb_query_tree(x_->get(), x_->root()));
            if (!tree)
                return false;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                XcbPtr<xcb_get_window_attributes_reply_t> attributes =
                    x_->reply<xcb_get_window_attributes_reply_t>(
                        xcb_get_window_attributes(x_->get(), children[i]));
                if (attributes && attributes->override_redirect &&
                    attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                    WindowProcess(children[i]) == processId) {
                    found = children[i];
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool VirtualDesktop::WaitForHidden(uint32_t window, int timeoutMs) {
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x_->get(), window, XCB_CW_EVENT_MASK, &events);
    xcb_flush(x_->get());
    return waitUntil(
        [&] {
            XcbPtr<xcb_get_window_attributes_reply_t> attributes =
                x_->reply<xcb_get_window_attributes_reply_t>(
                    xcb_get_window_attributes(x_->get(), window));
            // No attributes means that the window no longer exists, which counts as hidden too.
            return !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE;
        },
        timeoutMs);
}

QRect VirtualDesktop::WindowGeometry(uint32_t window) {
    if (!x_)
        return {};
    XcbPtr<xcb_get_geometry_reply_t> geometry =
        x_->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x_->get(), window));
    // The geometry's own position is relative to the parent, often a frame, so the window's corner
    // 0,0 is translated to root coordinates. Only the size comes from the first reply.
    XcbPtr<xcb_translate_coordinates_reply_t> place = x_->reply<xcb_translate_coordinates_reply_t>(
        xcb_translate_coordinates(x_->get(), window, x_->root(), 0, 0));
    if (!geometry || !place)
        return {};
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

// The same climb as topLevelOf, but it may be called without a connection and then gives 0. A
// window that has no frame is returned itself.
uint32_t VirtualDesktop::FrameWindow(uint32_t window) {
    for (xcb_window_t current = window; x_ && current != XCB_NONE;) {
        XcbPtr<xcb_query_tree_reply_t> tree =
            x_->reply<xcb_query_tree_reply_t>(xcb_query_tree(x_->get(), current));
        if (!tree)
            return 0;
        if (tree->parent == x_->root())
            return current;
        current = tree->parent;
    }
    return 0;
}

bool VirtualDesktop::holdsInputFocus(uint32_t window) {
    XcbPtr<xcb_get_input_focus_reply_t> focus =
        x_->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x_->get()));
    if (!focus)
        return false;
    // Climbs from the holder of the focus, because a program may give it to a window inside its
    // top-level one: `window` counts when it or a descendant has the focus. A focus of None or on
    // the root ends the loop at once.
    for (xcb_window_t holder = focus->focus; holder != XCB_NONE && holder != x_->root();) {
        if (holder == window)
            return true;
        XcbPtr<xcb_query_tree_reply_t> tree =
            x_->reply<xcb_query_tree_reply_t>(xcb_query_tree(x_->get(), holder));
        if (!tree)
            return false;
        holder = tree->parent;
    }
    return false;
}

bool VirtualDesktop::WaitForActive(uint32_t window, int timeoutMs) {
    // The window manager may mark a window active before the program has
    // taken the focus it was offered; keys typed in between would still go
    // to the window before, so active means both.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE |
                            XCB_EVENT_MASK_FOCUS_CHANGE;
    if (!x_)
        return false;
    // The active window is announced on the root and the focus on the window itself, so the wait
    // wakes whichever of the two comes last.
    xcb_change_window_attributes(x_->get(), window, XCB_CW_EVENT_MASK, &events);
    xcb_flush(x_->get());
    return waitUntil([&] { return ActiveWindow() == window && holdsInputFocus(window); },
                     timeoutMs);
}

// Searches the tree below `ancestor`, depth first, for a window of the process; `ancestor` itself
// is not tested. Returns 0 when the time runs out.
uint32_t VirtualDesktop::WaitForDescendant(uint32_t ancestor, int processId, int timeoutMs) {
    uint32_t found = 0;
    std::function<bool(xcb_window_t)> search = [&](xcb_window_t window) {
        // Told of windows that come into this one.
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Selected before the children are read, so a window that arrives in between still sends
        // an event and brings on a new search.
        xcb_change_window_attributes(x_->get(), window, XCB_CW_EVENT_MASK, &events);
        XcbPtr<xcb_query_tree_reply_t> tree =
            x_->reply<xcb_query_tree_reply_t>(xcb_query_tree(x_->get(), window));
        if (!tree)
            return false;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            // Tested before going deeper, so on each branch the outermost window of the process is
            // the one found.
            if (WindowProcess(children[i]) == processId) {
                found = children[i];
                return true;
            }
            if (search(children[i]))
                return true;
        }
        return false;
    };
    waitUntil([&] { return search(ancestor); }, timeoutMs);
    return found;
}

uint32_t VirtualDesktop::WaitForSelectionOwner(const std::string& selection, int timeoutMs) {
    uint32_t owner = 0;
    // Looked up once, before the wait. Without a connection the wait fails at once and the result
    // is 0.
    const xcb_atom_t name = x_ ? x_->atom(selection) : XCB_NONE;
    waitUntil(
        [&] {
            XcbPtr<xcb_get_selection_owner_reply_t> reply =
                x_->reply<xcb_get_selection_owner_reply_t>(
                    xcb_get_selection_owner(x_->get(), name));
            owner = reply ? reply->owner : 0;
            return owner != 0;
        },
        timeoutMs);
    return owner;
}

bool VirtualDesktop::Screenshot(const std::string& path) {
    if (!x_)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_->get())).data;
    XcbPtr<xcb_get_image_reply_t> image = x_->reply<xcb_get_image_reply_t>(
        xcb_get_image(x_->get(), XCB_IMAGE_FORMAT_Z_PIXMAP, x_->root(), 0, 0,
                      screen->width_in_pixels, screen->height_in_pixels, ~0u),
        kStartMs);
    // Counts on four bytes a pixel, as on the 24-bit screen the constructor asks for: 1024 by 768
    // takes 3145728 bytes. A shorter reply would have QImage read past its end.
    if (!image || xcb_get_image_data_length(image.get()) <
                      screen->width_in_pixels * screen->height_in_pixels * 4)
        return false;
    // QImage uses the reply's bytes in place, so `image` must outlive the save.
    const QImage picture(xcb_get_image_data(image.get()), screen->width_in_pixels,
                         screen->height_in_pixels, screen->width_in_pixels * 4,
                         QImage::Format_RGB32);
    return picture.save(QString::fromStdString(path));
}

bool VirtualDesktop::Screenshot(const std::string& path, uint32_t window) {
    if (!x_)
        return false;
    XcbPtr<xcb_get_geometry_reply_t> geometry =
        x_->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x_->get(), window));
    // Screens of 24 and windows of 24 or 32 bits: four bytes a pixel.
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32))
        return false;
    XcbPtr<xcb_get_image_reply_t> image = x_->reply<xcb_get_image_reply_t>(
        xcb_get_image(x_->get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                      geometry->height, ~0u),
        kStartMs);
    // The X server refuses the image of a window that is not viewable or reaches past the screen's
    // edge, so this can fail for a window that exists.
    if (!image || xcb_get_image_data_length(image.get()) < geometry->width * geometry->height * 4)
        return false;
    // RGB32 ignores the fourth byte, so a 32-bit window is saved as opaque, whatever its alpha.
    const QImage picture(xcb_get_image_data(image.get()), geometry->width, geometry->height,
                         geometry->width * 4, QImage::Format_RGB32);
    return picture.save(QString::fromStdString(path));
}
