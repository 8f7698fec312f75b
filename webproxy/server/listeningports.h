#pragma once
// The loopback ports this process listens on, so that the page fetcher
// never sends a request back to the proxy itself.

namespace ListeningPorts {
void Add(int port);
void Remove(int port);
bool Contains(int port);
} // namespace ListeningPorts
