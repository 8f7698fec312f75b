#include "platform/com/remoteobjects.h"

#include "platform/com/crossapartment.h"
#include "platform/com/dbustransport.h"
#include "platform/com/interfacedescriptor.h"
#include "platform/com/objectproxy.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace {

// --- objects this process exports ---

struct Export {
    ComPtr<IUnknown> identity;
    std::shared_ptr<Apartment> home;
    std::map<QString, uint32_t> holders;
};

// Lets an object go on its own thread.
void releaseAtHome(ComPtr<IUnknown> object, const std::shared_ptr<Apartment>& home) {
    auto held = std::make_shared<ComPtr<IUnknown>>(std::move(object));
    if (!home->post({[held] { *held = nullptr; }, [] {}}))
        *held = nullptr;
}

class ExportTable {
public:
    uint64_t add(IUnknown* identity, std::shared_ptr<Apartment> home, const QString& holder) {
        bool newHolder = false;
        uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            auto known = ids_.find(identity);
            if (known != ids_.end()) {
                id = known->second;
            } else {
                id = ++lastId_;
                ids_[identity] = id;
                exports_[id] = Export{identity, std::move(home), {}};
            }
            ++exports_[id].holders[holder];
            newHolder = watched_.insert(holder).second;
        }
        if (newHolder)
            DBusTransport::WatchPeer(holder, [this, holder] { holderGone(holder); });
        return id;
    }

    bool find(uint64_t id, ComPtr<IUnknown>& object, std::shared_ptr<Apartment>& home) {
        std::lock_guard lock(mutex_);
        auto found = exports_.find(id);
        if (found == exports_.end())
            return false;
        object = found->second.identity;
        home = found->second.home;
        return true;
    }

    void release(uint64_t id, const QString& holder, uint32_t count) {
        Export gone;
        {
            std::lock_guard lock(mutex_);
            auto found = exports_.find(id);
            if (found == exports_.end())
                return;
            auto held = found->second.holders.find(holder);
            if (held == found->second.holders.end())
                return;
            held->second -= std::min(held->second, count);
            if (held->second == 0)
                found->second.holders.erase(held);
            if (!found->second.holders.empty())
                return;
            gone = std::move(found->second);
            ids_.erase(gone.identity.get());
            exports_.erase(found);
        }
        releaseAtHome(std::move(gone.identity), gone.home);
    }

    void holderGone(const QString& holder) {
        std::vector<Export> gone;
        {
            std::lock_guard lock(mutex_);
            watched_.erase(holder);
            for (auto it = exports_.begin(); it != exports_.end();) {
                it->second.holders.erase(holder);
                if (!it->second.holders.empty()) {
                    ++it;
                    continue;
                }
                ids_.erase(it->second.identity.get());
                gone.push_back(std::move(it->second));
                it = exports_.erase(it);
            }
        }
        for (Export& e : gone)
            releaseAtHome(std::move(e.identity), e.home);
    }

    size_t size() {
        std::lock_guard lock(mutex_);
        return exports_.size();
    }

private:
    std::mutex mutex_;
    uint64_t lastId_ = 0;
    std::unordered_map<uint64_t, Export> exports_;
    std::unordered_map<IUnknown*, uint64_t> ids_;
    std::set<QString> watched_;
};

ExportTable& exports() {
    static auto* table = new ExportTable;
    return *table;
}

// --- objects of other processes ---

class RemoteChannel : public Channel {
public:
    RemoteChannel(QString peer, uint64_t id) : peer_(std::move(peer)), id_(id) {}

    HRESULT call(REFIID iid, UINT method, CallFrame& frame) override {
        WireWriter request(RemoteObjects::ExporterFor(peer_));
        request.putUint64(id_);
        request.putGuid(iid);
        request.putUint32(method);
        HRESULT hr = request.putFrame(frame);
        if (FAILED(hr))
            return hr;
        QByteArray answer;
        hr = DBusTransport::Call(peer_, QStringLiteral("Call"), request.bytes(), answer);
        if (FAILED(hr))
            return hr;
        WireReader reader(answer, RemoteObjects::ImporterFrom(peer_));
        int32_t result = S_OK;
        if (!reader.getInt32(result))
            return RPC_E_INVALID_DATA;
        HRESULT read = reader.getFrame(frame);
        return FAILED(read) ? read : result;
    }

    HRESULT queryInterface(REFIID iid) override {
        WireWriter request;
        request.putUint64(id_);
        request.putGuid(iid);
        QByteArray answer;
        HRESULT hr =
            DBusTransport::Call(peer_, QStringLiteral("QueryInterface"), request.bytes(), answer);
        if (FAILED(hr))
            return hr;
        int32_t result = E_NOINTERFACE;
        WireReader reader(answer);
        return reader.getInt32(result) ? result : RPC_E_INVALID_DATA;
    }

    void disconnect() override {
        WireWriter request;
        request.putUint64(id_);
        request.putUint32(held_.exchange(0));
        DBusTransport::Send(peer_, QStringLiteral("Release"), request.bytes());
    }

    void addHeld() { ++held_; }
    const QString& peer() const { return peer_; }
    uint64_t id() const { return id_; }

private:
    QString peer_;
    uint64_t id_;
    // The references the peer counts for this process.
    std::atomic<uint32_t> held_{1};
};

// One proxy per object of a peer.
using RemoteProxies = KeyedProxyCache<std::pair<QString, uint64_t>>;

RemoteProxies& remoteProxies() {
    static auto* proxies = new RemoteProxies;
    return *proxies;
}

// --- requests of other processes ---

void reply(IncomingRequest& request, HRESULT hr, const WireWriter* frame = nullptr) {
    WireWriter answer;
    answer.putInt32(hr);
    QByteArray bytes = answer.bytes();
    if (frame)
        bytes += frame->bytes();
    request.reply(bytes);
}

// Runs a request's work in the apartment of the object it names.
void runAtObject(const std::shared_ptr<IncomingRequest>& request, uint64_t id,
                 std::function<void(IUnknown* object)> work) {
    ComPtr<IUnknown> object;
    std::shared_ptr<Apartment> home;
    if (!exports().find(id, object, home)) {
        reply(*request, RPC_E_DISCONNECTED);
        return;
    }
    bool posted = home->post({[request, object, work] { work(object.get()); },
                              [request] { reply(*request, RPC_E_DISCONNECTED); }});
    if (!posted)
        reply(*request, RPC_E_DISCONNECTED);
}

void handleCall(std::shared_ptr<IncomingRequest> request) {
    auto reader = std::make_shared<WireReader>(request->payload(),
                                               RemoteObjects::ImporterFrom(request->sender()));
    uint64_t id = 0;
    IID iid{};
    uint32_t method = 0;
    if (!reader->getUint64(id) || !reader->getGuid(iid) || !reader->getUint32(method)) {
        reply(*request, RPC_E_INVALID_DATA);
        return;
    }
    // The arguments are read on the object's thread, as its apartment uses them.
    runAtObject(request, id, [request, reader, iid, method](IUnknown* object) {
        CallFrame frame;
        HRESULT hr = reader->getFrame(frame);
        if (SUCCEEDED(hr))
            hr = CallInterfaceMethod(object, iid, method, frame);
        WireWriter results(RemoteObjects::ExporterFor(request->sender()));
        HRESULT written = results.putFrame(frame);
        if (FAILED(written)) {
            reply(*request, SUCCEEDED(hr) ? written : hr);
            return;
        }
        reply(*request, hr, &results);
    });
}

void handleQueryInterface(std::shared_ptr<IncomingRequest> request) {
    WireReader reader(request->payload());
    uint64_t id = 0;
    IID iid{};
    if (!reader.getUint64(id) || !reader.getGuid(iid)) {
        reply(*request, RPC_E_INVALID_DATA);
        return;
    }
    runAtObject(request, id, [request, iid](IUnknown* object) {
        ComPtr<IUnknown> found;
        HRESULT hr = object->QueryInterface(iid, found.putVoid());
        // Only interfaces with a table can be called from another process.
        if (SUCCEEDED(hr) && !FindInterface(iid))
            hr = E_NOINTERFACE;
        reply(*request, hr);
    });
}

void handleRelease(std::shared_ptr<IncomingRequest> request) {
    WireReader reader(request->payload());
    uint64_t id = 0;
    uint32_t count = 0;
    if (reader.getUint64(id) && reader.getUint32(count))
        exports().release(id, request->sender(), count);
    request->reply({});
}

void ensureServing() {
    static const bool serving = [] {
        DBusTransport::SetHandler(QStringLiteral("Call"), handleCall);
        DBusTransport::SetHandler(QStringLiteral("QueryInterface"), handleQueryInterface);
        DBusTransport::SetHandler(QStringLiteral("Release"), handleRelease);
        return true;
    }();
    (void)serving;
}

} // namespace

namespace RemoteObjects {

WireWriter::Exporter ExporterFor(const QString& peer, std::shared_ptr<Apartment> home) {
    ensureServing();
    return [peer, home](IUnknown* object, ObjectReference& reference) -> HRESULT {
        ObjectProxy* proxy = ObjectProxy::From(object);
        if (proxy) {
            auto* remote = dynamic_cast<RemoteChannel*>(&proxy->channel());
            if (remote && remote->peer() == peer) {
                reference = {ObjectReference::RecipientObject, remote->id()};
                return S_OK;
            }
        }
        ComPtr<IUnknown> identity;
        HRESULT hr = object->QueryInterface(IID_IUnknown, identity.putVoid());
        if (FAILED(hr))
            return hr;
        // A proxy may be called from any thread; an object runs where it lives.
        std::shared_ptr<Apartment> where =
            proxy ? MultithreadedApartment() : (home ? home : CurrentApartment());
        reference = {ObjectReference::SenderObject, exports().add(identity.get(), where, peer)};
        return S_OK;
    };
}

WireReader::Importer ImporterFrom(const QString& peer) {
    ensureServing();
    return [peer](const ObjectReference& reference, IUnknown** object) -> HRESULT {
        if (reference.kind == ObjectReference::SenderObject) {
            *object = remoteProxies()
                          .proxyFor(
                              {peer, reference.id},
                              [&] { return std::make_unique<RemoteChannel>(peer, reference.id); },
                              // The peer counted one more reference for this process.
                              [](ObjectProxy& proxy) {
                                  static_cast<RemoteChannel&>(proxy.channel()).addHeld();
                              })
                          .detach();
            return S_OK;
        }
        ComPtr<IUnknown> local;
        std::shared_ptr<Apartment> home;
        if (!exports().find(reference.id, local, home))
            return CO_E_OBJNOTCONNECTED;
        *object = ToApartment(local.get(), home, *CurrentApartment()).detach();
        return S_OK;
    };
}

size_t ExportedObjectCount() {
    return exports().size();
}

HRESULT RequestObject(const QString& owner, const QString& member, REFCLSID clsid,
                      IUnknown** object) {
    *object = nullptr;
    WireWriter request;
    request.putGuid(clsid);
    QByteArray answer;
    HRESULT hr = DBusTransport::Call(owner, member, request.bytes(), answer);
    if (FAILED(hr))
        return hr;
    WireReader reader(answer, ImporterFrom(owner));
    int32_t result = E_FAIL;
    if (!reader.getInt32(result))
        return RPC_E_INVALID_DATA;
    if (FAILED(result))
        return result;
    return reader.getInterface(object);
}

void ServeObjectRequests(const QString& member, ObjectFinder find) {
    ensureServing();
    DBusTransport::SetHandler(member, [find](std::shared_ptr<IncomingRequest> request) {
        WireReader reader(request->payload());
        CLSID clsid{};
        if (!reader.getGuid(clsid)) {
            reply(*request, RPC_E_INVALID_DATA);
            return;
        }
        ComPtr<IUnknown> object;
        std::shared_ptr<Apartment> home;
        HRESULT hr = find(clsid, object, home);
        if (FAILED(hr)) {
            reply(*request, hr);
            return;
        }
        WireWriter reference(ExporterFor(request->sender(), home));
        hr = reference.putInterface(object.get());
        reply(*request, hr, SUCCEEDED(hr) ? &reference : nullptr);
    });
}

} // namespace RemoteObjects
