/*
 * Keeps a set of sockets in an epoll instance, together with an eventfd that serves only to
 * interrupt waiting. Wake adds to the eventfd's counter, which makes epoll_wait return; Wait then
 * resets the counter and leaves that descriptor out of its result. Watched sockets stay the
 * caller's to close.
 */
#include "platform/net/socketpoller.h"

#include <cerrno>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

SocketPoller::SocketPoller() : poller_(epoll_create1(EPOLL_CLOEXEC)), wake_(-1) {
    if (poller_ < 0)
        throw int(errno);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0 || !Add(wake_)) {
        // Saved first, because the close calls may change errno.
        const int error = errno;
        if (wake_ >= 0)
            ::close(wake_);
        ::close(poller_);
        throw error;
    }
}

SocketPoller::~SocketPoller() {
    ::close(wake_);
    ::close(poller_);
}

bool SocketPoller::Add(SOCKET socket) {
    return add(socket, EPOLLIN | EPOLLRDHUP);
}

bool SocketPoller::AddForClosing(SOCKET socket) {
    return add(socket, EPOLLRDHUP);
}

bool SocketPoller::add(SOCKET socket, uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = socket;
    return epoll_ctl(poller_, EPOLL_CTL_ADD, socket, &event) == 0;
}

void SocketPoller::Remove(SOCKET socket) {
    epoll_ctl(poller_, EPOLL_CTL_DEL, socket, nullptr);
}

std::vector<SOCKET> SocketPoller::Wait(int milliseconds) {
    epoll_event events[256];
    // At most 256 events come back at once; sockets still ready are reported by a later call. A
    // failure gives -1, so the result is empty.
    const int count = epoll_wait(poller_, events, 256, milliseconds);
    std::vector<SOCKET> ready;
    for (int i = 0; i < count; ++i) {
        if (events[i].data.fd == wake_) {
            uint64_t value;
            // Reading sets the counter to zero, so several wakes end one Wait; the next read fails
            // instead of blocking, which ends the loop. Left unread, the counter would end every
            // later Wait at once.
            while (::read(wake_, &value, sizeof value) > 0) {
            }
            continue;
        }
        ready.push_back(events[i].data.fd);
    }
    return ready;
}

void SocketPoller::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
}

bool SetSocketBlocking(SOCKET socket, bool blocking) {
    // One call where reading and writing the flags would take two.
    int nonBlocking = blocking ? 0 : 1;
    return ioctl(socket, FIONBIO, &nonBlocking) == 0;
}

bool PeerHasClosed(SOCKET socket) {
    pollfd closed{socket, POLLRDHUP, 0};
    // POLLHUP and POLLERR are reported without being asked for.
    return poll(&closed, 1, 0) == 1 && (closed.revents & (POLLRDHUP | POLLHUP | POLLERR));
}
