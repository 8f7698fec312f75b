#pragma once
// The session bus connection that carries COM between processes. Requests
// are D-Bus method calls on the path "/com" with one byte-array argument;
// a thread of the transport receives them and hands each to its handler,
// which answers from whatever thread it finishes on. A caller waits for its
// answer serving its own apartment meanwhile; a peer that leaves the bus
// fails its callers at once with RPC_E_SERVER_DIED or RPC_E_DISCONNECTED.

#include "platform/win/hresult.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QDBusMessage;

// A request that arrived: who sent it and what it carries; answered once.
class IncomingRequest {
public:
    virtual ~IncomingRequest() = default;
    virtual const QString& sender() const = 0;
    virtual const QByteArray& payload() const = 0;
    virtual void reply(const QByteArray& payload) = 0;
};

namespace DBusTransport {

// Whether the session bus can be reached.
bool IsConnected();
// This process's unique name on the bus.
QString UniqueName();

using Handler = std::function<void(std::shared_ptr<IncomingRequest> request)>;
// The handler of requests named `member`; it runs on the transport's thread
// and must hand longer work on.
void SetHandler(const QString& member, Handler handler);

// Sends `payload` to `peer` and waits for the answer; the thread's apartment
// is served meanwhile.
HRESULT Call(const QString& peer, const QString& member, const QByteArray& payload,
             QByteArray& answer);
// Sends without waiting for an answer.
void Send(const QString& peer, const QString& member, const QByteArray& payload);

// Calls `gone` (on the transport's thread) once `peer` has left the bus.
void WatchPeer(const QString& peer, std::function<void()> gone);

// Well-known names. RequestName gives false when another connection owns it.
bool RequestName(const QString& name);
void ReleaseName(const QString& name);
// The unique name owning `name`, empty when nobody does.
QString NameOwner(const QString& name);

} // namespace DBusTransport
