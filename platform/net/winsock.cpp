/*
 * Gives POSIX sockets the Winsock error codes and the calls that Winsock has besides the Berkeley
 * ones. An error reaches WSAGetLastError by one of two ways: a plain system call leaves its errno,
 * which is translated when asked for, while failures found here go through failWith, which stores
 * a finished WSAE code and marks errno to say so. Ask for the error right after the failed call,
 * since later calls may change errno.
 */
#include "platform/net/winsock.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The layer's own failures leave this errno value, which no system call
// sets, and their WSAE code beside it; a later failed system call
// overwrites errno and so takes over.
constexpr int kLayerErrno = 0x7FF0;
// Per thread, as errno is; it counts only while errno holds kLayerErrno.
thread_local int lastSocketError = 0;

// Returns SOCKET_ERROR so that a caller can record the error and return in one statement.
int failWith(int error) {
    lastSocketError = error;
    errno = kLayerErrno;
    return SOCKET_ERROR;
}

} // namespace

int WSAErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return 0;
    case EINTR:
        return WSAEINTR;
    case EBADF:
        return WSAEBADF;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    // Blocking sockets only report these when a time-out ran out.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ECONNABORTED:
        return WSAECONNABORTED;
    // A send to a peer that has gone may give either value, depending on whether the reset was
    // already reported; callers see one code.
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    default:
        // Keeps an unlisted value recognisable: 71 becomes 10071.
        return WSABASEERR + error;
    }
}

int WSAStartup(WORD versionRequested, WSADATA* data) {
    if (!data)
        return WSAEFAULT;
    // Filled in before the version check, so a refused caller can still read the highest version
    // on offer.
    std::memset(data, 0, sizeof *data);
    data->wHighVersion = MAKEWORD(1, 1);
    std::strcpy(data->szDescription, "Sockets over POSIX");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 0xFFFF;
    data->iMaxUdpDg = 0xFFFF;
    // The major version is in the low byte: MAKEWORD(1, 0) is refused, while MAKEWORD(2, 2) passes
    // and is granted 1.1.
    if (LOBYTE(versionRequested) < 1 ||
        (LOBYTE(versionRequested) == 1 && HIBYTE(versionRequested) < 1)) {
        data->wVersion = versionRequested;
        return WSAVERNOTSUPPORTED;
    }
    data->wVersion = MAKEWORD(1, 1);
    std::signal(SIGPIPE, SIG_IGN);
    // As many sockets as the system lets this process have.
    rlimit files{};
    // A process may raise its soft limit up to the hard one without privileges. If that fails the
    // old limit stays and start-up still succeeds.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    return 0;
}

// The ignored SIGPIPE and the raised descriptor limit stay in force.
int WSACleanup() {
    return 0;
}

int WSAGetLastError() {
    if (errno == kLayerErrno)
        return lastSocketError;
    return WSAErrorFromErrno(errno);
}

// Setting 0 works too: errno then holds the marker and WSAGetLastError returns the stored 0.
void WSASetLastError(int error) {
    failWith(error);
}

int closesocket(SOCKET socket) {
    if (::close(socket) == 0)
        return 0;
    return failWith(WSAErrorFromErrno(errno));
}

bool SetSocketTimeouts(SOCKET socket, DWORD receiveMilliseconds, DWORD sendMilliseconds) {
    auto toTimeval = [](DWORD ms) {
        timeval t{};
        t.tv_sec = ms / 1000;
        // The microseconds must stay below a million: 1500 ms becomes 1 s and 500000 µs.
        t.tv_usec = (ms % 1000) * 1000;
        return t;
    };
    timeval receive = toTimeval(receiveMilliseconds);
    timeval send = toTimeval(sendMilliseconds);
    return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) == 0 &&
           setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) == 0;
}

void SetAbortiveClose(SOCKET socket) {
    linger l{};
    l.l_onoff = 1;
    // Lingering for zero seconds makes close drop unsent data and send a reset.
    l.l_linger = 0;
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

int LocalPortOf(SOCKET socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET)
        return 0;
    return ntohs(address.sin_port);
}

bool ResolveHostAddress(const std::string& name, in_addr* address) {
    if (name.empty())
        return false;
    if (inet_pton(AF_INET, name.c_str(), address) == 1)
        return true;
    addrinfo hints{};
    // IPv4 only, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) {
        // getaddrinfo returns codes of its own and need not set errno, so the error is recorded
        // here.
        failWith(WSAHOST_NOT_FOUND);
        return false;
    }
    *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// Connects in non-blocking mode, waits with poll for the outcome, then puts the old flags back
// whether or not it worked. The socket stays open on failure; closing it is up to the caller.
int ConnectWithTimeout(SOCKET socket, const sockaddr_in& address, DWORD milliseconds) {
    int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0)
        return failWith(WSAErrorFromErrno(errno));
    int result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int error = result == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
        pollfd p{socket, POLLOUT, 0};
        int ready;
        do
            ready = poll(&p, 1, int(milliseconds));
        while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            error = ETIMEDOUT;
        } else if (ready < 0) {
            error = errno;
        } else {
            // A refused connection also makes the socket ready, so only SO_ERROR tells success (0)
            // from failure.
            socklen_t length = sizeof error;
            if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
                error = errno;
        }
    }
    fcntl(socket, F_SETFL, flags);
    // Recorded after the flags are restored, so that fcntl cannot overwrite the error.
    if (error)
        return failWith(WSAErrorFromErrno(error));
    return 0;
}
