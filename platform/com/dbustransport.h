#pragma once
// The session bus connection that carries COM between processes. Requests
// are D-Bus method calls on the path "/com" with one argument: the payload's
// bytes or, past 1 MiB, a sealed memory file holding them. Requests are
// received on the bus library's own thread and handed to their handler
// there, which answers from whatever thread it finishes on. A caller waits
// for its answer serving its own apartment meanwhile, woken straight from
// the thread that receives the answer; a peer that leaves the bus fails its
// callers at once with RPC_E_SERVER_DIED or RPC_E_DISCONNECTED.

#include "platform/com/sealedpayload.h"
#include "platform/win/hresult.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// A request that arrived: who sent it and what it carries; answered once.
class IncomingRequest {
public:
    virtual ~IncomingRequest() = default;
    virtual const QString& sender() const = 0;
    virtual const QByteArray& payload() const = 0;
    // The payload is read: the memory a large one takes may go.
    virtual void releasePayload() = 0;
    virtual void reply(const QByteArray& payload) = 0;
};

namespace DBusTransport {

// The largest payload a request or answer may carry; a larger one fails
// with E_OUTOFMEMORY on the side that sends it.
constexpr qsizetype LargestPayload = qsizetype(1) << 30;

// Whether the session bus can be reached (and has not gone since).
bool IsConnected();
// This process's unique name on the bus.
QString UniqueName();

using Handler = std::function<void(std::shared_ptr<IncomingRequest> request)>;
// The handler of requests named `member`; it runs on the bus library's
// thread, must never wait for the bus, and hands longer work on.
void SetHandler(const QString& member, Handler handler);
// The handler of requests named `member`; null when there is none.
std::shared_ptr<const Handler> HandlerOf(const QString& member);

// Sends `payload` to `peer` and waits for the answer; the thread's apartment
// is served meanwhile, and its message filter may give the wait up
// (RPC_E_CALL_CANCELED).
HRESULT Call(const QString& peer, const QString& member, const QByteArray& payload,
             ReceivedPayload& answer);
// Sends without waiting for an answer.
void Send(const QString& peer, const QString& member, const QByteArray& payload);

// Calls `gone` (on the bus library's thread) once `peer` has left the bus.
void WatchPeer(const QString& peer, std::function<void()> gone);
// Calls `ended` (on the bus library's thread) once the connection to the bus
// has ended; at once when it never was.
void WatchDisconnection(std::function<void()> ended);

// Well-known names. RequestName gives false when another connection owns it.
bool RequestName(const QString& name);
void ReleaseName(const QString& name);
// The unique name owning `name`, empty when nobody does.
QString NameOwner(const QString& name);

} // namespace DBusTransport
