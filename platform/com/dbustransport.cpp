/*
 * Carries byte payloads between processes as D-Bus method calls over one session bus connection,
 * made at first use by transport() and shared by the functions of the DBusTransport namespace. An
 * outgoing call is packed by putPayload, posted to the bus library's thread and waited for on the
 * calling thread until its PendingAnswer is filled in. An incoming message goes from RequestNode
 * to Transport::dispatch, which unpacks it and gives a Request to the handler set for its member,
 * so a handler must be set before its requests arrive. One mutex guards the handler and watch
 * tables; handlers and callbacks run with it released.
 */
#include "platform/com/dbustransport.h"

#include "platform/com/apartment.h"
#include "platform/com/wireformat.h"
#include "platform/win/threadhandover.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QThread>

#include <atomic>
#include <climits>
#include <map>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

const QString objectPath = QStringLiteral("/com");
// Both ends must use the same name: dispatch() leaves messages for any other interface unhandled.
const QString interfaceName = QStringLiteral("com.varnel.quorin.Com");
// Larger payloads travel as sealed memory files: bus messages stay small
// (the bus refuses arrays past 64 MiB, and copies every byte twice).
constexpr qsizetype largestInlinePayload = qsizetype(1) << 20;

// Turns the name of a D-Bus error reply into the HRESULT that call() returns. Two of these names
// come from this code at the other end: InvalidArgs from dispatch() for an unreadable payload,
// NoMemory from reply() for an answer that cannot travel. The bus itself answers NoReply when a
// peer leaves with a call unanswered, hence RPC_E_SERVER_DIED.
HRESULT resultOfError(const QString& name) {
    static const std::map<QString, HRESULT> results = {
        {"org.freedesktop.DBus.Error.NoReply", RPC_E_SERVER_DIED},
        {"org.freedesktop.DBus.Error.Disconnected", RPC_E_DISCONNECTED},
        {"org.freedesktop.DBus.Error.ServiceUnknown", RPC_E_DISCONNECTED},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", RPC_E_DISCONNECTED},
        {"org.freedesktop.DBus.Error.UnknownObject", RPC_E_DISCONNECTED},
        {"org.freedesktop.DBus.Error.UnknownMethod", RPC_E_DISCONNECTED},
        {"org.freedesktop.DBus.Error.Timeout", RPC_E_TIMEOUT},
        {"org.freedesktop.DBus.Error.TimedOut", RPC_E_TIMEOUT},
        {"org.freedesktop.DBus.Error.NoMemory", E_OUTOFMEMORY},
        {"org.freedesktop.DBus.Error.LimitsExceeded", E_OUTOFMEMORY},
        {"org.freedesktop.DBus.Error.InvalidArgs", RPC_E_INVALID_DATA},
    };
    auto found = results.find(name);
    // An error without an entry counts as a failure in the server, not as a lost connection.
    return found == results.end() ? RPC_E_SERVERFAULT : found->second;
}

// Puts `payload` into `message`, as bytes or as a sealed file; false when
// it cannot travel.
bool putPayload(QDBusMessage& message, const QByteArray& payload, bool filesTravel) {
    // The limit itself still goes inline: 1048576 bytes travel in the message, 1048577 need a
    // file.
    if (payload.size() <= largestInlinePayload) {
        message << payload;
        return true;
    }
    // Checked before the file is made, so that a payload past 1 GiB, or a bus that passes no
    // descriptors, costs no copy.
    if (!filesTravel || payload.size() > DBusTransport::LargestPayload)
        return false;
    int fd = SealedFileOf(payload);
    if (fd < 0)
        return false;
    // QDBusUnixFileDescriptor duplicates the descriptor it is given, so this one is closed here;
    // otherwise every large payload would leak one.
    message << QVariant::fromValue(QDBusUnixFileDescriptor(fd));
    ::close(fd);
    return true;
}

// The payload that `message` carries; false when it carries none.
bool takePayload(const QDBusMessage& message, ReceivedPayload& payload) {
    const QList<QVariant> arguments = message.arguments();
    // Mirrors putPayload, which appends exactly one argument.
    if (arguments.size() != 1)
        return false;
    const QVariant& argument = arguments.front();
    // The argument's type, not its size, tells which form the sender chose.
    if (argument.metaType() == QMetaType::fromType<QByteArray>()) {
        payload = ReceivedPayload(argument.toByteArray());
        return true;
    }
    // The limit is the one putPayload applies when sending; a file that map refuses counts as no
    // payload.
    if (argument.metaType() == QMetaType::fromType<QDBusUnixFileDescriptor>())
        return payload.map(argument.value<QDBusUnixFileDescriptor>().fileDescriptor(),
                           DBusTransport::LargestPayload);
    return false;
}

// The two classes below only store a reference to it; their methods that use it are defined after
// it.
class Transport;

// One received call, kept together with its message so that the answer can be built later and on
// another thread. The reference to the Transport stays valid because the single instance is never
// destroyed.
class Request : public IncomingRequest {
public:
    Request(QDBusMessage message, Transport& transport, ReceivedPayload payload)
        : message_(std::move(message)), transport_(transport), sender_(message_.service()),
          payload_(std::move(payload)) {}

    const QString& sender() const override { return sender_; }
    const QByteArray& payload() const override { return payload_.bytes(); }
    // Bytes obtained from payload() must not be used after this, as their holder is overwritten.
    void releasePayload() override { payload_ = ReceivedPayload(); }
    void reply(const QByteArray& payload) override;

private:
    QDBusMessage message_;
    Transport& transport_;
    QString sender_;
    ReceivedPayload payload_;
};

// Receives the requests on "/com" on the bus library's thread.
class RequestNode : public QDBusVirtualObject {
public:
    explicit RequestNode(Transport& transport) : transport_(transport) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    Transport& transport_;
};

// An answer waited for, filled in and its caller woken on the bus
// library's thread.
struct PendingAnswer {
    explicit PendingAnswer(std::shared_ptr<Waker> waker) : waker(std::move(waker)) {}

    // The order matters: the reply is stored before `done` is released, and the waker fires last.
    // Waking earlier could let the waiting thread find `done` still false and go back to sleep
    // with nothing left to wake it.
    void finish(QDBusMessage message) {
        reply = std::move(message);
        done.store(true, std::memory_order_release);
        waker->wake();
    }

    std::shared_ptr<Waker> waker;
    // Until this reads true, with acquire ordering, the waiting thread must not touch `reply`.
    std::atomic<bool> done{false};
    QDBusMessage reply;
};

// Hears, on the bus library's thread, peers leave the bus and the
// connection to the bus end.
class BusSignals : public QObject {
    Q_OBJECT
public:
    BusSignals(std::function<void(const QString&)> peerGone, std::function<void()> ended)
        : peerGone_(std::move(peerGone)), ended_(std::move(ended)) {}

public slots:
    // The bus reports every change of ownership through this signal; an empty new owner means that
    // the name is gone. Names nobody watches simply match no entry in peerGone().
    void nameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
        if (newOwner.isEmpty())
            peerGone_(name);
    }
    void disconnected() { ended_(); }

private:
    std::function<void(const QString&)> peerGone_;
    std::function<void()> ended_;
};

// Owns the connection and the tables of handlers and watches. Calls enter from arbitrary threads,
// while messages and bus signals arrive on the bus library's thread, so state that changes after
// construction is either atomic or guarded by mutex_.
class Transport {
public:
    // A connection of its own, so that COM works before and without the
    // main thread's event loop. Everything that handles its messages lives
    // on the bus library's thread, which reads them: no further thread
    // comes between a message and its handler.
    Transport() {
        connection_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                    QStringLiteral("COM transport"));
        // Without a bus the object stays usable: connected_ remains false, calls fail with
        // RPC_E_DISCONNECTED and sends do nothing.
        if (!connection_.isConnected())
            return;
        filesTravel_ =
            connection_.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing;
        QThread* busThread = connection_.interface()->thread();
        // An object without behaviour of its own; posting to it runs code on the bus library's
        // thread.
        context_ = new QObject;
        context_->moveToThread(busThread);
        // Hooked here, not on the bus library's thread: hooking waits for it.
        signals_ = new BusSignals([this](const QString& peer) { peerGone(peer); },
                                  [this] { disconnected(); });
        signals_->moveToThread(busThread);
        const QString bus = QStringLiteral("org.freedesktop.DBus");
        // Qt finds the slot only by its normalised signature.
        const QByteArray ownerChanged =
            QMetaObject::normalizedSignature(SLOT(nameOwnerChanged(QString, QString, QString)));
        connection_.connect(bus, QStringLiteral("/org/freedesktop/DBus"), bus,
                            QStringLiteral("NameOwnerChanged"), signals_, ownerChanged.constData());
        connection_.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                            QStringLiteral("org.freedesktop.DBus.Local"),
                            QStringLiteral("Disconnected"), signals_, SLOT(disconnected()));
        // Moved to its thread before it is registered, since requests may arrive as soon as the
        // path exists.
        node_ = new RequestNode(*this);
        node_->moveToThread(busThread);
        connection_.registerVirtualObject(objectPath, node_);
        connected_ = true;
    }

    bool connected() const { return connected_.load(); }
    QDBusConnection& connection() { return connection_; }

    void setHandler(const QString& member, DBusTransport::Handler handler) {
        std::lock_guard lock(mutex_);
        // A second handler for the same member replaces the first. Handlers are shared, so one
        // that is running on the bus library's thread outlives its replacement.
        handlers_[member] = std::make_shared<const DBusTransport::Handler>(std::move(handler));
    }

    std::shared_ptr<const DBusTransport::Handler> handlerOf(const QString& member) {
        std::lock_guard lock(mutex_);
        auto found = handlers_.find(member);
        return found == handlers_.end() ? nullptr : found->second;
    }

    // False means that the message is not ours and leaves it to Qt; true means that it has been
    // dealt with, even if only by an error reply.
    bool dispatch(const QDBusMessage& message) {
        if (message.interface() != interfaceName)
            return false;
        std::shared_ptr<const DBusTransport::Handler> handler = handlerOf(message.member());
        if (!handler)
            return false;
        ReceivedPayload payload;
        // An unreadable request never reaches the handler. Its sender, if it waits, gets
        // InvalidArgs and so RPC_E_INVALID_DATA from its call().
        if (!takePayload(message, payload)) {
            if (message.isReplyRequired())
                connection_.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                          QStringLiteral("Unreadable payload")));
            return true;
        }
        (*handler)(std::make_shared<Request>(message, *this, std::move(payload)));
        return true;
    }

    void reply(const QDBusMessage& request, const QByteArray& payload) {
        // Requests that went out through send() have nobody waiting, so their answers are dropped.
        if (!request.isReplyRequired())
            return;
        QDBusMessage answer = request.createReply();
        // The caller must hear something, because its call has no time limit: an answer that is
        // too large becomes an error, which it sees as E_OUTOFMEMORY.
        if (!putPayload(answer, payload, filesTravel_))
            answer = request.createErrorReply(QDBusError::NoMemory,
                                              QStringLiteral("The answer cannot travel"));
        connection_.send(answer);
    }

    // Blocks the calling thread but serves its apartment meanwhile. `answer` is written only on
    // the calling thread and only after a reply has arrived, so a call that was given up never
    // touches it later.
    HRESULT call(const QString& peer, const QString& member, const QByteArray& payload,
                 ReceivedPayload& answer) {
        if (!connected_)
            return RPC_E_DISCONNECTED;
        QDBusMessage message =
            QDBusMessage::createMethodCall(peer, objectPath, interfaceName, member);
        if (!putPayload(message, payload, filesTravel_))
            return E_OUTOFMEMORY;
        // A peer that has left must give an error; the bus is not to start a service in its place.
        message.setAutoStartService(false);
        // The waker is taken here because it must belong to the thread that waits, not to the one
        // that sends. Ownership is shared with the posted code: if the wait is given up, a late
        // answer still has somewhere to go.
        auto pending = std::make_shared<PendingAnswer>(CurrentWaker());
        // Sent from the bus library's thread, where the answer arrives: the
        // call costs no other thread a wake-up.
        QMetaObject::invokeMethod(
            context_, HandedOverCall([this, message, pending] {
                // INT_MAX means no timeout to the bus library, so a long-running method does not
                // fail by itself; the wait ends with an answer, an error from the bus or a refusal
                // by WaitForCall.
                auto* watch = new QDBusPendingCallWatcher(connection_.asyncCall(message, INT_MAX));
                QObject::connect(watch, &QDBusPendingCallWatcher::finished, context_,
                                 [pending](QDBusPendingCallWatcher* finished) {
                                     // Already on the bus library's thread, where the watcher
                                     // lives; deleteLater because it is still emitting this
                                     // signal.
                                     pending->finish(finished->reply());
                                     finished->deleteLater();
                                 });
            }));
        HRESULT waited = WaitForCall([&] { return pending->done.load(std::memory_order_acquire); });
        if (FAILED(waited))
            return waited;
        const QDBusMessage& reply = pending->reply;
        if (reply.type() == QDBusMessage::ErrorMessage)
            return resultOfError(reply.errorName());
        if (reply.type() != QDBusMessage::ReplyMessage || !takePayload(reply, answer))
            return RPC_E_INVALID_DATA;
        return S_OK;
    }

    // Gives no sign of failure: without a connection, or with a payload that cannot travel, the
    // message is dropped.
    void send(const QString& peer, const QString& member, const QByteArray& payload) {
        if (!connected_)
            return;
        QDBusMessage message =
            QDBusMessage::createMethodCall(peer, objectPath, interfaceName, member);
        if (!putPayload(message, payload, filesTravel_))
            return;
        message.setAutoStartService(false);
        connection_.send(message);
    }

    // The watch is stored before the peer's presence is checked. In the other order a peer leaving
    // between the two steps would go unnoticed. If the check finds it gone, the callbacks run on
    // the calling thread.
    void watchPeer(const QString& peer, std::function<void()> gone) {
        if (!connected_)
            return;
        {
            std::lock_guard lock(mutex_);
            watches_.emplace(peer, std::move(gone));
        }
        // A peer that left before the watch began gives no signal.
        if (!connection_.interface()->isServiceRegistered(peer))
            peerGone(peer);
    }

    void watchDisconnection(std::function<void()> ended) {
        {
            std::lock_guard lock(mutex_);
            // Tested under the mutex that disconnected() holds while clearing it, so a callback is
            // either queued in time to be run there or run below, not lost in between.
            if (connected_) {
                disconnectionWatches_.push_back(std::move(ended));
                return;
            }
        }
        ended();
    }

private:
    // May be reached both by the signal and by watchPeer()'s own check. Entries are taken out
    // under the lock, so each callback runs once, and they are called after it is released, so
    // that they may add watches without deadlocking.
    void peerGone(const QString& peer) {
        std::vector<std::function<void()>> callbacks;
        {
            std::lock_guard lock(mutex_);
            auto range = watches_.equal_range(peer);
            for (auto it = range.first; it != range.second; ++it)
                callbacks.push_back(std::move(it->second));
            watches_.erase(range.first, range.second);
        }
        for (auto& callback : callbacks)
            callback();
    }

    void disconnected() {
        std::vector<std::function<void()>> callbacks;
        {
            std::lock_guard lock(mutex_);
            // The exchange lets only the first report through; from then on new calls are refused.
            if (!connected_.exchange(false))
                return;
            callbacks.swap(disconnectionWatches_);
        }
        for (auto& callback : callbacks)
            callback();
    }

    QDBusConnection connection_{QString()};
    std::atomic<bool> connected_{false};
    // Set in the constructor and only read afterwards, hence no lock.
    bool filesTravel_ = false;
    QObject* context_ = nullptr;
    RequestNode* node_ = nullptr;
    BusSignals* signals_ = nullptr;
    // Guards the three tables below and the clearing of connected_.
    std::mutex mutex_;
    std::unordered_map<QString, std::shared_ptr<const DBusTransport::Handler>> handlers_;
    // Several callbacks may watch the same peer.
    std::multimap<QString, std::function<void()>> watches_;
    std::vector<std::function<void()>> disconnectionWatches_;
};

void Request::reply(const QByteArray& payload) {
    transport_.reply(message_, payload);
}

bool RequestNode::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    return transport_.dispatch(message);
}

// Made at first use and kept for the life of the process, as the bus
// library's thread is.
Transport& transport() {
    // Allocated and never deleted, so no destructor runs at exit while other threads may still use
    // it; the language makes the first construction thread-safe.
    static Transport* instance = new Transport;
    return *instance;
}

} // namespace

namespace DBusTransport {

bool IsConnected() {
    return transport().connected();
}

QString UniqueName() {
    return transport().connected() ? transport().connection().baseService() : QString();
}

void SetHandler(const QString& member, Handler handler) {
    transport().setHandler(member, std::move(handler));
}

std::shared_ptr<const Handler> HandlerOf(const QString& member) {
    return transport().handlerOf(member);
}

HRESULT Call(const QString& peer, const QString& member, const QByteArray& payload,
             ReceivedPayload& answer) {
    return transport().call(peer, member, payload, answer);
}

void Send(const QString& peer, const QString& member, const QByteArray& payload) {
    transport().send(peer, member, payload);
}

void WatchPeer(const QString& peer, std::function<void()> gone) {
    transport().watchPeer(peer, std::move(gone));
}

void WatchDisconnection(std::function<void()> ended) {
    transport().watchDisconnection(std::move(ended));
}

// Waits for the bus to answer. With DontQueueService a name owned elsewhere is refused at once
// instead of being granted later, and DontAllowReplacement keeps others from taking it over.
bool RequestName(const QString& name) {
    if (!transport().connected())
        return false;
    auto reply = transport().connection().interface()->registerService(
        name, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

void ReleaseName(const QString& name) {
    if (transport().connected())
        transport().connection().interface()->unregisterService(name);
}

QString NameOwner(const QString& name) {
    if (!transport().connected())
        return {};
    auto reply = transport().connection().interface()->serviceOwner(name);
    // An error reply, such as the one for a name without an owner, also gives an empty string.
    return reply.isValid() ? reply.value() : QString();
}

} // namespace DBusTransport

#include "dbustransport.moc"
