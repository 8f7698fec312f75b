#include "platform/testing/virtualdesktop.h"

#include <xcb/xcb.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStartMs = 30000;

struct Free {
    void operator()(void* p) const { free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

// The first line written to `fd`, or empty when it closes first or takes too long.
std::string readLine(int fd) {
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
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

bool VirtualDesktop::Available(bool accessibility) {
    return installed("/usr/bin/Xvfb") && installed("/usr/bin/xdotool") &&
           installed("/usr/bin/openbox") &&
           (!accessibility ||
            (installed("/usr/libexec/at-spi-bus-launcher") && installed("/usr/bin/gdbus")));
}

VirtualDesktop::VirtualDesktop() : VirtualDesktop(Options{}) {}

VirtualDesktop::VirtualDesktop(Options options) : options_(options) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    // The server writes its display number to its end once it takes connections.
    fcntl(ends[1], F_SETFD, 0);
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", std::to_string(ends[1]), "-screen",
                                                  "0", "1024x768x24", "-nolisten", "tcp"});
    close(ends[1]);
    const std::string number = readLine(ends[0]);
    close(ends[0]);
    if (!server_->started() || number.empty())
        return;
    display_ = ":" + number;
    setEnvironment("DISPLAY", display_);
    for (const char* folder : {"config", "data", "cache", "runtime"})
        std::filesystem::create_directories(home_ / folder);
    std::filesystem::permissions(home_ / "runtime", std::filesystem::perms::owner_all);
    setEnvironment("HOME", home_.path().string());
    setEnvironment("XDG_CONFIG_HOME", (home_ / "config").string());
    setEnvironment("XDG_DATA_HOME", (home_ / "data").string());
    setEnvironment("XDG_CACHE_HOME", (home_ / "cache").string());
    setEnvironment("XDG_RUNTIME_DIR", (home_ / "runtime").string());
    // GTK programs keep their settings in memory, not in a dconf service.
    setEnvironment("GSETTINGS_BACKEND", "memory");
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
    if (options_.windowManager) {
        Start("/usr/bin/openbox", {"--sm-disable"});
        const uint32_t check = atom("_NET_SUPPORTING_WM_CHECK");
        if (!waitUntil(
                [&] {
                    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                        connection_,
                        xcb_get_property(connection_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1),
                        nullptr));
                    return reply && xcb_get_property_value_length(reply.get()) == 4;
                },
                kStartMs)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return;
        }
    }
    if (options_.accessibility)
        startAccessibility();
}

VirtualDesktop::~VirtualDesktop() {
    programs_.clear();
    if (connection_)
        xcb_disconnect(connection_);
    server_.reset();
    for (auto it = previousEnvironment_.rbegin(); it != previousEnvironment_.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void VirtualDesktop::setEnvironment(const std::string& name,
                                    const std::optional<std::string>& value) {
    const char* previous = std::getenv(name.c_str());
    previousEnvironment_.emplace_back(name, previous ? std::optional<std::string>(previous)
                                                     : std::nullopt);
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

void VirtualDesktop::startAccessibility() {
    setEnvironment("NO_AT_BRIDGE", std::nullopt);
    setEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    setEnvironment("QT_ACCESSIBILITY", "1");
    setEnvironment("GTK_A11Y", std::nullopt);
    Start("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"});
    CommandOutput("gdbus wait --session --timeout 30 org.a11y.Bus");
    CommandOutput("gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus "
                  "--method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "
                  "'<true>' >/dev/null 2>&1");
}

ChildProcess& VirtualDesktop::Start(const std::string& program,
                                    const std::vector<std::string>& arguments) {
    programs_.push_back(std::make_unique<ChildProcess>(program, arguments, true));
    return *programs_.back();
}

uint32_t VirtualDesktop::atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

bool VirtualDesktop::nextEvent(Clock::time_point end) {
    xcb_flush(connection_);
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            free(event);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection_))
            return false;
        pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&wait, 1, int(left.count()));
    }
}

bool VirtualDesktop::waitUntil(const std::function<bool()>& holds, int timeoutMs) {
    if (!connection_)
        return false;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!holds())
        if (!nextEvent(end))
            return holds();
    return true;
}

std::vector<uint32_t> VirtualDesktop::clientWindows() {
    std::vector<uint32_t> windows;
    Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    if (list && xcb_get_property_value_length(list.get()) > 0) {
        const auto* ids = static_cast<const uint32_t*>(xcb_get_property_value(list.get()));
        windows.assign(ids, ids + xcb_get_property_value_length(list.get()) / 4);
        return windows;
    }
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    return windows;
}

std::string VirtualDesktop::WindowTitle(uint32_t window) {
    for (xcb_atom_t name : {atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr));
        if (reply && reply->type != XCB_NONE)
            return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               size_t(xcb_get_property_value_length(reply.get())));
    }
    return {};
}

int32_t VirtualDesktop::WindowProcess(uint32_t window) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<const int32_t*>(xcb_get_property_value(reply.get()));
}

uint32_t VirtualDesktop::ActiveWindow() {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

uint32_t VirtualDesktop::WaitForWindow(int processId, const std::string& title, int timeoutMs) {
    uint32_t found = 0;
    waitUntil(
        [&] {
            for (uint32_t window : clientWindows()) {
                if (WindowProcess(window) != processId)
                    continue;
                // Told of its mapping and its title from now on.
                const uint32_t events =
                    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &events);
                Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, window), nullptr));
                if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                    WindowTitle(window).find(title) != std::string::npos) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool VirtualDesktop::WaitForActive(uint32_t window, int timeoutMs) {
    return waitUntil([&] { return ActiveWindow() == window; }, timeoutMs);
}

uint32_t VirtualDesktop::WaitForDescendant(uint32_t ancestor, int processId, int timeoutMs) {
    uint32_t found = 0;
    std::function<bool(xcb_window_t)> search = [&](xcb_window_t window) {
        // Told of windows that come into this one.
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &events);
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree)
            return false;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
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
    const xcb_atom_t name = atom(selection.c_str());
    waitUntil(
        [&] {
            Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
                connection_, xcb_get_selection_owner(connection_, name), nullptr));
            owner = reply ? reply->owner : 0;
            return owner != 0;
        },
        timeoutMs);
    return owner;
}

bool VirtualDesktop::Screenshot(const std::string& path) {
    if (!connection_)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0,
                                          screen->width_in_pixels, screen->height_in_pixels, ~0u),
                            nullptr));
    if (!image || xcb_get_image_data_length(image.get()) <
                      screen->width_in_pixels * screen->height_in_pixels * 4)
        return false;
    const QImage picture(xcb_get_image_data(image.get()), screen->width_in_pixels,
                         screen->height_in_pixels, screen->width_in_pixels * 4,
                         QImage::Format_RGB32);
    return picture.save(QString::fromStdString(path));
}
