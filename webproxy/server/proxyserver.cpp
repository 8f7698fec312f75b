/*
 * Runs the proxy's loopback listener. The constructor finds a port, and start() runs acceptLoop on
 * its own thread, where a collector hands each client socket with the bytes already read to a
 * connection thread, or to refuseBusy when none can start. lock_ guards listener_ and stopped_.
 * Since stopListener joins the accept thread while lock_ is held, nothing on that thread may take
 * lock_, or both would wait forever.
 */
#include "webproxy/server/proxyserver.h"

#include "framework/uilanguage.h"
#include "platform/com/apartment.h"
#include "webproxy/server/errorpage.h"
#include "webproxy/server/headcollector.h"
#include "webproxy/server/httpconnectionthread.h"
#include "webproxy/server/listeningports.h"

#include <atomic>
#include <chrono>

// Lives on the heap because the accept thread keeps a raw pointer to it, which stays valid when
// the unique_ptr is moved. It must outlive that thread.
struct ProxyServer::Listener {
    SOCKET socket = INVALID_SOCKET;
    int port = 0;
    std::unique_ptr<HeadCollector> collector;
    std::thread thread;
};

ProxyServer::ProxyServer(int firstPort, size_t maxConnections)
    : threads_(std::make_shared<ThreadManager>(maxConnections)) {
    WSADATA data;
    int error = WSAStartup(MAKEWORD(1, 1), &data);
    if (error)
        throw ProxyStartFailure(error);
    // From 8080 the last port tried is 8179; from 65500 it is 65535. With 0 the loop runs once and
    // the system chooses.
    int last = firstPort == 0 ? 0 : std::min(firstPort + kPortSearch - 1, 65535);
    for (int port = firstPort; port <= last; ++port) {
        std::unique_ptr<Listener> listener = listenOn(port, error);
        if (listener) {
            start(std::move(listener));
            return;
        }
        // Only a port in use makes the next one worth trying.
        if (error != WSAEADDRINUSE)
            break;
    }
    // No destructor runs for a constructor that throws, so WSAStartup is undone here.
    WSACleanup();
    throw ProxyStartFailure(error);
}

ProxyServer::~ProxyServer() {
    Stop();
    WSACleanup();
}

std::unique_ptr<ProxyServer::Listener> ProxyServer::listenOn(int port, int& error) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) {
        error = WSAGetLastError();
        return nullptr;
    }
    // A port this proxy left a moment ago can be bound again at once; one
    // that another program listens on still cannot.
    int yes = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == SOCKET_ERROR ||
        listen(s, SOMAXCONN) == SOCKET_ERROR) {
        error = WSAGetLastError();
        closesocket(s);
        return nullptr;
    }
    socklen_t length = sizeof address;
    // Reads back the port actually bound; after a request for port 0, `address` still holds 0
    // until here.
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    auto listener = std::make_unique<Listener>();
    try {
        listener->collector = std::make_unique<HeadCollector>(nullptr);
    } catch (int failure) {
        // No Listener owns the socket yet, so it is closed by hand.
        closesocket(s);
        error = failure;
        return nullptr;
    }
    listener->socket = s;
    listener->port = ntohs(address.sin_port);
    error = 0;
    return listener;
}

void ProxyServer::start(std::unique_ptr<Listener> listener) {
    Listener* l = listener.get();
    // Entered before the thread starts, so the port is already listed when the first connection is
    // handed over.
    ListeningPorts::Add(l->port);
    try {
        l->thread = std::thread([this, l] { acceptLoop(l); });
    } catch (const std::system_error& e) {
        ListeningPorts::Remove(l->port);
        closesocket(l->socket);
        throw ProxyStartFailure(e.code().value());
    }
    listener_ = std::move(listener);
}

int ProxyServer::Port() const {
    std::lock_guard lock(lock_);
    return listener_ ? listener_->port : -1;
}

int ProxyServer::Rebind(int port) {
    std::lock_guard lock(lock_);
    if (stopped_)
        return WSAENOTSOCK;
    if (listener_ && listener_->port == port)
        return 0;
    int error = 0;
    // Binds the new port while the old listener still runs, so a port that cannot be bound costs
    // nothing.
    std::unique_ptr<Listener> next = listenOn(port, error);
    if (!next)
        return error;
    stopListener();
    try {
        start(std::move(next));
    } catch (const ProxyStartFailure& failure) {
        return failure.error;
    }
    return 0;
}

// The listener's own thread closes its socket once its collector stops.
void ProxyServer::stopListener() {
    if (!listener_)
        return;
    // The order matters: stopping the collector lets Run return, and the join makes sure the
    // thread has closed the socket and no longer uses the Listener before it is destroyed.
    listener_->collector->Stop();
    listener_->thread.join();
    ListeningPorts::Remove(listener_->port);
    listener_.reset();
}

bool ProxyServer::Stop() {
    {
        std::lock_guard lock(lock_);
        if (stopped_)
            return threads_->Count() == 0;
        stopped_ = true;
        stopListener();
    }
    // Waits outside the lock, so Port() is not blocked meanwhile. The listener has already ended
    // and can add no more connections.
    return threads_->StopAllAndWait(kStopMilliseconds);
}

void ProxyServer::acceptLoop(Listener* listener) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    listener->collector->SetHandover([this](SOCKET client, std::string received) {
        try {
            if (!HTTPConnectionThread::Start(client, threads_, std::move(received)))
                refuseBusy(client);
        } catch (int) {
            refuseBusy(client);
        }
    });
    listener->collector->Run(listener->socket);
    closesocket(listener->socket);
    CoUninitialize();
}

// Answers a connection beyond the limit without waiting for it.
void ProxyServer::refuseBusy(SOCKET client) {
    std::string page = BuildErrorPage(ErrorFamily::Refused, GetUILanguage(), 503);
    std::string answer = "HTTP/1.0 503 Service Unavailable\r\nContent-Type: text/html; "
                         "charset=utf-8\r\nContent-Length: " +
                         std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
    // Without MSG_NOSIGNAL, a browser that has already gone would raise SIGPIPE, which by default
    // ends the process.
    send(client, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    closesocket(client);
}
