/*
 * Holds a name for one process at a time by binding a listening Unix socket to an abstract
 * address. Acquire binds and listens, IsHeld tries to connect to the same address, and the
 * object's life is the life of the socket.
 */
#include "platform/desktop/namedmutex.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

sockaddr_un addressOf(const std::string& name, socklen_t& length) {
    // An unset bus address counts as an empty one, so processes without a bus share one session's
    // names.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string session = bus ? bus : "";
    const std::string path = "quorin-mutex/" + std::to_string(getuid()) + "/" +
                             std::to_string(std::hash<std::string>{}(session)) + "/" + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Abstract: a leading zero byte, and no file.
    const size_t size = std::min(path.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, path.data(), size);
    // An abstract name is compared over its whole length, so only the bytes used are counted: a
    // 20-byte path gives the family field plus 21.
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size);
    return address;
}

} // namespace

std::unique_ptr<NamedMutex> NamedMutex::Acquire(const std::string& name) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return nullptr;
    socklen_t length = 0;
    const sockaddr_un address = addressOf(name, length);
    // Bind fails while another socket has the name; without listen, the connect in IsHeld would be
    // refused.
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        listen(socket, 1) != 0) {
        close(socket);
        return nullptr;
    }
    return std::unique_ptr<NamedMutex>(new NamedMutex(socket));
}

bool NamedMutex::IsHeld(const std::string& name) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    socklen_t length = 0;
    const sockaddr_un address = addressOf(name, length);
    const bool held = connect(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(socket);
    return held;
}

NamedMutex::~NamedMutex() {
    if (socket_ >= 0)
        close(socket_);
}

// With -1 the destructor closes nothing, so the object may go.
void NamedMutex::KeepUntilExit() {
    // The socket stays open; the kernel closes it with the process.
    socket_ = -1;
}
