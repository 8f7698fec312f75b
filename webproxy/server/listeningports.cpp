/*
 * Counts listeners per port under one lock, so a port added twice stays listed until it is removed
 * twice.
 */
#include "webproxy/server/listeningports.h"

#include <mutex>
#include <set>

namespace {

std::mutex lock;
std::multiset<int> ports;

} // namespace

namespace ListeningPorts {

void Add(int port) {
    std::lock_guard guard(lock);
    ports.insert(port);
}

void Remove(int port) {
    std::lock_guard guard(lock);
    // Erasing by value would drop all entries of the port.
    auto found = ports.find(port);
    if (found != ports.end())
        ports.erase(found);
}

bool Contains(int port) {
    std::lock_guard guard(lock);
    return ports.count(port) != 0;
}

} // namespace ListeningPorts
