#include "platform/com/dbustransport.h"

#include "platform/com/apartment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QThread>

#include <atomic>
#include <climits>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

const QString objectPath = QStringLiteral("/com");
const QString interfaceName = QStringLiteral("com.varnel.quorin.Com");

class Request : public IncomingRequest {
public:
    Request(QDBusMessage message, QDBusConnection connection)
        : message_(std::move(message)), connection_(std::move(connection)),
          sender_(message_.service()), payload_(message_.arguments().value(0).toByteArray()) {}

    const QString& sender() const override { return sender_; }
    const QByteArray& payload() const override { return payload_; }
    void reply(const QByteArray& payload) override {
        connection_.send(message_.createReply(QVariant(payload)));
    }

private:
    QDBusMessage message_;
    QDBusConnection connection_;
    QString sender_;
    QByteArray payload_;
};

class Transport;

// Receives the requests on "/com" in the transport's thread.
class RequestNode : public QDBusVirtualObject {
public:
    explicit RequestNode(Transport& transport) : transport_(transport) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    Transport& transport_;
};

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
    };
    auto found = results.find(name);
    return found == results.end() ? RPC_E_SERVERFAULT : found->second;
}

class Transport {
public:
    // A connection of its own, made on its own thread: the shared session bus
    // connection delivers nothing until the main thread's event loop runs,
    // and COM must work before and without it.
    Transport() {
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("COM transport"));
        thread_->start();
        context_ = new QObject;
        context_->moveToThread(thread_);
        QMetaObject::invokeMethod(
            context_,
            [this] {
                connection_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                            QStringLiteral("COM transport"));
                if (!connection_.isConnected())
                    return;
                connected_ = true;
                node_ = new RequestNode(*this);
                node_->setParent(context_);
                connection_.registerVirtualObject(objectPath, node_);
                watcher_ = new QDBusServiceWatcher(context_);
                watcher_->setConnection(connection_);
                watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
                QObject::connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, context_,
                                 [this](const QString& name) { peerGone(name); });
            },
            Qt::BlockingQueuedConnection);
    }

    bool connected() const { return connected_; }
    QDBusConnection& connection() { return connection_; }

    void setHandler(const QString& member, DBusTransport::Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[member] = std::move(handler);
    }

    bool dispatch(const QDBusMessage& message) {
        if (message.interface() != interfaceName)
            return false;
        DBusTransport::Handler handler;
        {
            std::lock_guard lock(mutex_);
            auto found = handlers_.find(message.member());
            if (found == handlers_.end())
                return false;
            handler = found->second;
        }
        handler(std::make_shared<Request>(message, connection_));
        return true;
    }

    HRESULT call(const QString& peer, const QString& member, const QByteArray& payload,
                 QByteArray& answer) {
        if (!connected_)
            return CO_E_SERVER_EXEC_FAILURE;
        QDBusMessage message =
            QDBusMessage::createMethodCall(peer, objectPath, interfaceName, member);
        message << payload;
        message.setAutoStartService(false);
        QDBusPendingCall pending = connection_.asyncCall(message, INT_MAX);

        struct Outcome {
            std::atomic<bool> done{false};
            QDBusMessage reply;
        };
        auto outcome = std::make_shared<Outcome>();
        std::shared_ptr<Waker> waker = CurrentWaker();
        QMetaObject::invokeMethod(context_, [this, pending, outcome, waker] {
            auto* watch = new QDBusPendingCallWatcher(pending, context_);
            QObject::connect(watch, &QDBusPendingCallWatcher::finished, context_,
                             [outcome, waker](QDBusPendingCallWatcher* finished) {
                                 outcome->reply = finished->reply();
                                 outcome->done = true;
                                 waker->wake();
                                 finished->deleteLater();
                             });
        });
        WaitServingCalls([&] { return outcome->done.load(); });
        const QDBusMessage& reply = outcome->reply;
        if (reply.type() == QDBusMessage::ErrorMessage)
            return resultOfError(reply.errorName());
        if (reply.type() != QDBusMessage::ReplyMessage)
            return RPC_E_SERVERFAULT;
        answer = reply.arguments().value(0).toByteArray();
        return S_OK;
    }

    void watchPeer(const QString& peer, std::function<void()> gone) {
        if (!connected_)
            return;
        QMetaObject::invokeMethod(context_, [this, peer, gone = std::move(gone)] {
            bool first = !watches_.contains(peer);
            watches_.emplace(peer, gone);
            if (!first)
                return;
            watcher_->addWatchedService(peer);
            // A peer that left before the watch began gives no signal.
            if (!connection_.interface()->isServiceRegistered(peer))
                peerGone(peer);
        });
    }

private:
    void peerGone(const QString& peer) {
        watcher_->removeWatchedService(peer);
        auto range = watches_.equal_range(peer);
        std::vector<std::function<void()>> callbacks;
        for (auto it = range.first; it != range.second; ++it)
            callbacks.push_back(std::move(it->second));
        watches_.erase(range.first, range.second);
        for (auto& callback : callbacks)
            callback();
    }

    QDBusConnection connection_{QString()};
    bool connected_ = false;
    QThread* thread_ = nullptr;
    QObject* context_ = nullptr;
    RequestNode* node_ = nullptr;
    QDBusServiceWatcher* watcher_ = nullptr;
    std::mutex mutex_;
    std::unordered_map<QString, DBusTransport::Handler> handlers_;
    std::multimap<QString, std::function<void()>> watches_;
};

bool RequestNode::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    return transport_.dispatch(message);
}

// Made at first use and kept for the life of the process: its thread runs
// until the process ends.
Transport& transport() {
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

HRESULT Call(const QString& peer, const QString& member, const QByteArray& payload,
             QByteArray& answer) {
    return transport().call(peer, member, payload, answer);
}

void Send(const QString& peer, const QString& member, const QByteArray& payload) {
    if (!transport().connected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(peer, objectPath, interfaceName, member);
    message << payload;
    message.setAutoStartService(false);
    transport().connection().asyncCall(message);
}

void WatchPeer(const QString& peer, std::function<void()> gone) {
    transport().watchPeer(peer, std::move(gone));
}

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
    return reply.isValid() ? reply.value() : QString();
}

} // namespace DBusTransport
