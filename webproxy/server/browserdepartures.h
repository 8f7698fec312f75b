#pragma once
// Watches the browsers' connections while their requests are served, and
// stops the connection of a browser that closes its end: what it asked for
// is neither fetched nor translated on for nobody. One thread watches
// every connection, waiting for none of them to close.

#include "platform/net/winsock.h"

class ConnectionStop;

namespace BrowserDepartures {

// A browser that closes `socket` has `stop` requested, until Unwatch.
void Watch(SOCKET socket, ConnectionStop* stop);
// Before the socket is closed; a watch of the socket for another stop
// (the socket's number used again) stays.
void Unwatch(SOCKET socket, ConnectionStop* stop);

} // namespace BrowserDepartures
