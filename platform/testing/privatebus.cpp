/*
 * Starts a dbus-daemon on a socket in a temporary folder and waits until that socket takes
 * connections; a second class points the session bus variable at it for the life of a scope.
 * Start-up and running() rest on the same probe, a real connection to the socket. The constructor
 * gives up quietly after 10 seconds, so callers must ask running() before they rely on the bus.
 */
#include "platform/testing/privatebus.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The socket file appears when the daemon binds it, a moment before it
// listens: a program connecting in between is refused and never registers.
bool takesConnections(const std::string& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero as well: with the 108 bytes Linux gives sun_path,
    // 107 characters still fit and 108 do not.
    if (socket.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
    int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

} // namespace

PrivateBus::PrivateBus() {
    std::string socket = (folder_ / "bus").string();
    address_ = "unix:path=" + socket;
    // With --nofork the daemon stays in the very process started here, so dropping the
    // ChildProcess ends the bus.
    daemon_ = std::make_unique<ChildProcess>(
        "/usr/bin/dbus-daemon",
        std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--address=" + address_});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!takesConnections(socket) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool PrivateBus::running() const {
    // `daemon_` is empty after end(), hence the first test.
    return daemon_ && daemon_->started() && takesConnections((folder_ / "bus").string());
}

void PrivateBus::end() {
    daemon_.reset();
}

BusEnvironment::BusEnvironment(const PrivateBus& bus) {
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        previous_ = previous;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
}

BusEnvironment::~BusEnvironment() {
    setenv("DBUS_SESSION_BUS_ADDRESS", previous_.c_str(), 1);
}
