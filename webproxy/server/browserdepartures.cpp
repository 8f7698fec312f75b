#include "webproxy/server/browserdepartures.h"

#include "platform/net/socketpoller.h"
#include "webproxy/server/connectionstop.h"

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

struct Watched {
    std::mutex lock;
    std::unique_ptr<SocketPoller> poller;
    std::unordered_map<SOCKET, ConnectionStop*> stops;
};

Watched& watched() {
    static Watched* instance = new Watched; // its thread outlives static destruction
    return *instance;
}

void watch() {
    Watched& w = watched();
    for (;;) {
        for (SOCKET socket : w.poller->Wait(-1)) {
            std::lock_guard lock(w.lock);
            auto found = w.stops.find(socket);
            // A socket let go of meanwhile, whose number may now be another
            // connection's, is asked again.
            if (found == w.stops.end() || !PeerHasClosed(socket))
                continue;
            // Under the lock: the connection stays until it is unwatched.
            found->second->Request();
            w.poller->Remove(socket);
            w.stops.erase(found);
        }
    }
}

} // namespace

void BrowserDepartures::Watch(SOCKET socket, ConnectionStop* stop) {
    Watched& w = watched();
    std::lock_guard lock(w.lock);
    if (!w.poller) {
        try {
            w.poller = std::make_unique<SocketPoller>();
            std::thread(watch).detach();
        } catch (...) {
            // Without a watch, a browser's leaving is noticed when the page is written.
            w.poller.reset();
            return;
        }
    }
    if (w.poller->AddForClosing(socket))
        w.stops[socket] = stop;
}

void BrowserDepartures::Unwatch(SOCKET socket, ConnectionStop* stop) {
    Watched& w = watched();
    std::lock_guard lock(w.lock);
    auto found = w.stops.find(socket);
    if (found == w.stops.end() || found->second != stop)
        return;
    w.poller->Remove(socket);
    w.stops.erase(found);
}
