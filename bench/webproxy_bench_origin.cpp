// The web server behind the proxies in the web translator's load test and
// benchmark: answers every request on 127.0.0.1 with one page and closes,
// from a few threads on epoll, so that it is never the slow part. Prints its
// port, then serves until it is killed.
//
//   webproxy_bench_origin [page bytes]   (about that many bytes of sentences)

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Builds one complete HTTP response up front and writes it to each client whose request headers
// have ended, whatever they ask for. The main thread binds a loopback port, prints it and hands
// the same listening socket to three threads running the epoll loop. Each thread keeps its own
// epoll set and its own map of connections by descriptor, so a client stays with the thread that
// accepted it and no lock is needed. A connection first collects request bytes, then answers,
// remembering how far a partial write got.
struct Connection {
    std::string received;
    size_t sent = 0;
    bool answering = false;
};

void serve(int listener, const std::string& answer) {
    int poller = epoll_create1(0);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.fd = listener;
    epoll_ctl(poller, EPOLL_CTL_ADD, listener, &event);
    std::unordered_map<int, Connection> connections;
    epoll_event ready[256];
    char block[16384];
    for (;;) {
        int n = epoll_wait(poller, ready, 256, -1);
        for (int i = 0; i < n; ++i) {
            int fd = ready[i].data.fd;
            if (fd == listener) {
                int client;
                // Another thread may have taken the client first; the non-blocking listener then
                // fails at once instead of stalling this thread's other connections.
                while ((client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0) {
                    epoll_event e{};
                    // Edge-triggered for both directions, so nothing is re-registered between
                    // reading and writing, but both loops must run until the socket would block.
                    e.events = EPOLLIN | EPOLLOUT | EPOLLET;
                    e.data.fd = client;
                    epoll_ctl(poller, EPOLL_CTL_ADD, client, &e);
                    connections[client];
                }
                continue;
            }
            Connection& c = connections[fd];
            bool closed = false;
            if (!c.answering) {
                ssize_t got;
                while ((got = read(fd, block, sizeof block)) > 0)
                    c.received.append(block, size_t(got));
                if (got == 0)
                    closed = true;
                // Searches all that has arrived, since the blank line may be split between reads.
                if (c.received.find("\r\n\r\n") != std::string::npos)
                    c.answering = true;
            }
            // Tried in the same pass, as the socket's writable edge may already have been
            // reported.
            if (c.answering && !closed) {
                ssize_t put;
                while (c.sent < answer.size() &&
                       (put = write(fd, answer.data() + c.sent, answer.size() - c.sent)) > 0)
                    c.sent += size_t(put);
                closed = c.sent == answer.size();
            }
            if (closed) {
                close(fd);
                // The kernel reuses descriptor numbers, and the next client must start with fresh
                // state.
                connections.erase(fd);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    size_t pageBytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4096;
    // Sentences, so that the translated form has text to translate.
    std::string page = "<html><head><title>The dog</title></head><body>\n";
    // The size is a minimum: 4096 gives 48 + 75 * 54 = 4098 bytes, then 14 of closing tags.
    while (page.size() < pageBytes)
        page += "<p>The good dog is big. I see a cat in the house.</p>\n";
    page += "</body></html>";
    std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                         std::to_string(page.size()) + "\r\n\r\n" + page;
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, SOMAXCONN) != 0) {
        std::perror("listen");
        return 1;
    }
    // No port was set before bind, so the kernel's choice is read back here.
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back(serve, listener, answer);
    for (auto& t : threads)
        t.join();
}
