/*
 * Passes COM objects between processes, as exporter and as caller. For exported objects,
 * ExportTable maps ids to objects and counts references per peer; the request handlers look ids up
 * there and post the work to the object's home apartment. For objects of a peer, a RemoteChannel
 * under an ObjectProxy turns calls into bus requests and gives its references back in one Release.
 * ExporterFor and ImporterFrom join the two sides: they turn interface pointers into ids and back
 * while messages are written and read, and the exporter's count for a peer is meant to match held_
 * in that peer's channel.
 */
#include "platform/com/remoteobjects.h"

#include "platform/com/crossapartment.h"
#include "platform/com/dbustransport.h"
#include "platform/com/interfacedescriptor.h"
#include "platform/com/messagefilter.h"
#include "platform/com/objectproxy.h"
#include "platform/com/releaseathome.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

// --- objects this process exports ---

// What one peer holds of an exported object: its references, and what is
// kept for it until it lets them all go (a server lock).
struct Holding {
    uint32_t references = 0;
    std::vector<std::shared_ptr<void>> kept;
};

// An exported object with the apartment its calls run in. `identity` keeps the object alive, so
// its address cannot be reused while ids_ maps it; `holders` is keyed by peer, and the export ends
// when it becomes empty.
struct Export {
    ComPtr<IUnknown> identity;
    std::shared_ptr<Apartment> home;
    std::map<QString, Holding> holders;
};

// The objects this process exports, each reachable only by the peers it
// was handed to: an id guessed by another peer finds nothing.
class ExportTable {
public:
    // Counts one more reference for `holder` and returns the object's id. An object exported
    // before keeps its id and its first home, and the `home` passed now is ignored. Two calls for
    // one peer therefore give the same id twice and a count of 2, which the peer has to release in
    // full.
    uint64_t add(IUnknown* identity, std::shared_ptr<Apartment> home, const QString& holder,
                 std::shared_ptr<void> keep) {
        bool newHolder = false;
        uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            auto known = ids_.find(identity);
            if (known != ids_.end()) {
                id = known->second;
            } else {
                // Ids start at 1 and are not used again, so a late request with an old id cannot
                // reach a newer object.
                id = ++lastId_;
                ids_[identity] = id;
                exports_[id] = Export{identity, std::move(home), {}};
            }
            Holding& holding = exports_[id].holders[holder];
            ++holding.references;
            if (keep)
                holding.kept.push_back(std::move(keep));
            newHolder = watched_.insert(holder).second;
        }
        // holderGone locks the same mutex, so the watch is set up after it is released. A peer
        // already in watched_ gets no second watch, even if it let go of everything in between.
        if (newHolder)
            DBusTransport::WatchPeer(holder, [this, holder] { holderGone(holder); });
        return id;
    }

    // The object `id`, when it was handed to `holder`.
    bool find(uint64_t id, const QString& holder, ComPtr<IUnknown>& object,
              std::shared_ptr<Apartment>& home) {
        std::lock_guard lock(mutex_);
        auto found = exports_.find(id);
        if (found == exports_.end() || !found->second.holders.contains(holder))
            return false;
        // The caller gets a reference of its own, taken under the lock, so a release on another
        // thread cannot destroy the object while a call is on its way to it.
        object = found->second.identity;
        home = found->second.home;
        return true;
    }

    void release(uint64_t id, const QString& holder, uint32_t count) {
        // Both locals outlive the lock: what they hold is destroyed after the mutex is free, since
        // destructors of objects and kept locks may run code that comes back to this table.
        Export gone;
        Holding letGo;
        {
            std::lock_guard lock(mutex_);
            auto found = exports_.find(id);
            if (found == exports_.end())
                return;
            auto held = found->second.holders.find(holder);
            if (held == found->second.holders.end())
                return;
            // The count comes from the peer and is capped, because an unsigned subtraction would
            // wrap: with 2 held and 5 released, 2 is taken off and 0 remains.
            held->second.references -= std::min(held->second.references, count);
            if (held->second.references > 0)
                return;
            letGo = std::move(held->second);
            found->second.holders.erase(held);
            if (!found->second.holders.empty())
                return;
            gone = std::move(found->second);
            // The entry in ids_ goes together with the export; left behind, it would give a later
            // object at the same address a dead id.
            ids_.erase(gone.identity.get());
            exports_.erase(found);
        }
        if (gone.identity)
            ReleaseAtHome(std::move(gone.identity), gone.home);
    }

    // Drops whatever a peer that left the bus still held, however many references it had. It also
    // leaves watched_, so that a new export to the same name is watched again.
    void holderGone(const QString& holder) {
        std::vector<Export> gone;
        std::vector<Holding> letGo;
        {
            std::lock_guard lock(mutex_);
            watched_.erase(holder);
            for (auto it = exports_.begin(); it != exports_.end();) {
                auto held = it->second.holders.find(holder);
                if (held != it->second.holders.end()) {
                    letGo.push_back(std::move(held->second));
                    it->second.holders.erase(held);
                }
                if (!it->second.holders.empty()) {
                    ++it;
                    continue;
                }
                // This must come before the move below, which empties the pointer used as the key.
                ids_.erase(it->second.identity.get());
                gone.push_back(std::move(it->second));
                it = exports_.erase(it);
            }
        }
        for (Export& e : gone)
            ReleaseAtHome(std::move(e.identity), e.home);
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
    // Never deleted, so threads still running at process exit do not find a destroyed table.
    static auto* table = new ExportTable;
    return *table;
}

// --- objects of other processes ---

class RemoteChannel : public Channel {
public:
    RemoteChannel(QString peer, uint64_t id) : peer_(std::move(peer)), id_(id) {}

    HRESULT call(REFIID iid, UINT method, CallFrame& frame) override {
        // Written once, outside the retried function: a repeated attempt sends the same bytes and
        // does not export the frame's interface pointers, and count their references, a second
        // time.
        WireWriter request(RemoteObjects::ExporterFor(peer_));
        request.putUint64(id_);
        request.putGuid(iid);
        request.putUint32(method);
        HRESULT hr = request.putFrame(frame);
        if (FAILED(hr))
            return hr;
        ReceivedPayload answer;
        int32_t result = S_OK;
        hr = RetryRejectedCalls([&]() -> HRESULT {
            HRESULT sent =
                DBusTransport::Call(peer_, QStringLiteral("Call"), request.bytes(), answer);
            if (FAILED(sent))
                return sent;
            // This reader only looks at the code and needs no importer. A failure followed by
            // results is the method's own outcome, so it counts as S_OK here and is not taken for
            // a rejection; `result` still carries it to the caller.
            WireReader header(answer.bytes());
            if (!header.getInt32(result))
                return RPC_E_INVALID_DATA;
            // A call turned away, or whose results could not be written,
            // is answered with its code alone.
            return FAILED(result) && header.atEnd() ? result : S_OK;
        });
        if (FAILED(hr))
            return hr;
        // A fresh reader starts at the beginning again, so the code is read once more to get to
        // the frame.
        WireReader reader(answer.bytes(), RemoteObjects::ImporterFrom(peer_));
        reader.getInt32(result);
        HRESULT read = reader.getFrame(frame);
        return FAILED(read) ? read : result;
    }

    // The answer is a code alone: no interface pointer crosses the bus, and held_ stays as it is.
    HRESULT queryInterface(REFIID iid) override {
        WireWriter request;
        request.putUint64(id_);
        request.putGuid(iid);
        ReceivedPayload answer;
        HRESULT hr =
            DBusTransport::Call(peer_, QStringLiteral("QueryInterface"), request.bytes(), answer);
        if (FAILED(hr))
            return hr;
        int32_t result = E_NOINTERFACE;
        WireReader reader(answer.bytes());
        return reader.getInt32(result) ? result : RPC_E_INVALID_DATA;
    }

    void disconnect() override {
        WireWriter request;
        request.putUint64(id_);
        // Gives back all references in one message: an object that arrived three times sends a
        // count of 3. The exchange leaves 0, so a second disconnect would release nothing.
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

// The key pairs peer and id, because each process numbers its exports from 1 and two peers may use
// the same id for different objects.
RemoteProxies& remoteProxies() {
    static auto* proxies = new RemoteProxies;
    return *proxies;
}

// --- requests of other processes ---

// An answer with nothing but its code.
void replyCode(IncomingRequest& request, HRESULT hr) {
    WireWriter answer;
    answer.putInt32(hr);
    request.reply(answer.bytes());
}

// Runs a request's work in the apartment of the object it names, when the
// object was handed to the request's sender.
void runAtObject(const std::shared_ptr<IncomingRequest>& request, uint64_t id,
                 std::function<void(IUnknown* object)> work) {
    // An unknown id and one the sender does not hold get the same answer.
    ComPtr<IUnknown> object;
    std::shared_ptr<Apartment> home;
    if (!exports().find(id, request->sender(), object, home)) {
        replyCode(*request, RPC_E_DISCONNECTED);
        return;
    }
    // The task holds its own reference, so the object survives a Release that is handled while the
    // task waits.
    bool posted = home->post({[request, object, work] { work(object.get()); },
                              [request] { replyCode(*request, RPC_E_DISCONNECTED); }});
    if (!posted)
        replyCode(*request, RPC_E_DISCONNECTED);
}

void handleCall(std::shared_ptr<IncomingRequest> request) {
    // Shared, because the task that reads the arguments runs after this handler has returned.
    auto reader = std::make_shared<WireReader>(request->payload(),
                                               RemoteObjects::ImporterFrom(request->sender()));
    uint64_t id = 0;
    IID iid{};
    uint32_t method = 0;
    if (!reader->getUint64(id) || !reader->getGuid(iid) || !reader->getUint32(method)) {
        replyCode(*request, RPC_E_INVALID_DATA);
        return;
    }
    // The arguments are read on the object's thread, as its apartment uses them.
    runAtObject(request, id, [request, reader, iid, method](IUnknown* object) {
        // Asked before the frame is read, so a call turned away imports no interface pointers. Its
        // answer is the bare code that RemoteChannel::call tells from a method's own failure.
        HRESULT hr = AdmitIncomingCall(object, iid, method);
        if (FAILED(hr)) {
            replyCode(*request, hr);
            return;
        }
        CallFrame frame;
        hr = reader->getFrame(frame);
        // The arguments are in the frame by now, so the message need not be held while the method
        // runs.
        request->releasePayload();
        if (SUCCEEDED(hr))
            hr = CallInterfaceMethod(object, iid, method, frame);
        WireWriter results(RemoteObjects::ExporterFor(request->sender()));
        // A failed method still sends its frame after the code. If the frame cannot be written,
        // the partial answer is dropped and a bare code goes out: the method's failure if it had
        // one, else the write error.
        results.putInt32(hr);
        HRESULT written = results.putFrame(frame);
        if (FAILED(written))
            replyCode(*request, SUCCEEDED(hr) ? written : hr);
        else
            request->reply(results.bytes());
    });
}

void handleQueryInterface(std::shared_ptr<IncomingRequest> request) {
    WireReader reader(request->payload());
    uint64_t id = 0;
    IID iid{};
    if (!reader.getUint64(id) || !reader.getGuid(iid)) {
        replyCode(*request, RPC_E_INVALID_DATA);
        return;
    }
    runAtObject(request, id, [request, iid](IUnknown* object) {
        // Only tests for the interface: this reference goes when the task ends, on the object's
        // own thread, and the peer's count is unchanged.
        ComPtr<IUnknown> found;
        HRESULT hr = object->QueryInterface(iid, found.putVoid());
        // Only interfaces with a table can be called from another process.
        if (SUCCEEDED(hr) && !FindInterface(iid))
            hr = E_NOINTERFACE;
        replyCode(*request, hr);
    });
}

void handleRelease(std::shared_ptr<IncomingRequest> request) {
    WireReader reader(request->payload());
    uint64_t id = 0;
    uint32_t count = 0;
    // Needs no trip to the object's apartment, since the table posts the last release there
    // itself. A request that cannot be read releases nothing but is still answered.
    if (reader.getUint64(id) && reader.getUint32(count))
        exports().release(id, request->sender(), count);
    request->reply({});
}

void ensureServing() {
    // The static's initialiser runs once, even with several threads arriving together. Exporters
    // and importers call this when they are made, so the handlers are in place before a peer
    // learns an id.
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

WireWriter::Exporter ExporterFor(const QString& peer, std::shared_ptr<Apartment> home,
                                 std::shared_ptr<void> keep) {
    ensureServing();
    return [peer, home, keep](IUnknown* object, ObjectReference& reference) -> HRESULT {
        // A proxy of the recipient's own object goes back as that object's id, with no export and
        // no new reference, so the recipient gets its object and not a proxy to a proxy. A proxy
        // for a third process is exported like a local object, and calls on it pass through this
        // process.
        ObjectProxy* proxy = ObjectProxy::From(object);
        if (proxy) {
            auto* remote = dynamic_cast<RemoteChannel*>(&proxy->channel());
            if (remote && remote->peer() == peer) {
                reference = {ObjectReference::RecipientObject, remote->id()};
                return S_OK;
            }
        }
        // COM gives the same IUnknown pointer for every interface of an object, so the table
        // recognises it whichever one is written.
        ComPtr<IUnknown> identity;
        HRESULT hr = object->QueryInterface(IID_IUnknown, identity.putVoid());
        if (FAILED(hr))
            return hr;
        // A proxy may be called from any thread; an object runs where it lives.
        std::shared_ptr<Apartment> where =
            proxy ? MultithreadedApartment() : (home ? home : CurrentApartment());
        reference = {ObjectReference::SenderObject,
                     exports().add(identity.get(), where, peer, keep)};
        return S_OK;
    };
}

WireReader::Importer ImporterFrom(const QString& peer) {
    ensureServing();
    return [peer](const ObjectReference& reference, IUnknown** object) -> HRESULT {
        // The kinds are named from the sender's side: SenderObject lives in the peer and needs a
        // proxy here, while the other kind is an object of this process coming home.
        if (reference.kind == ObjectReference::SenderObject) {
            *object = remoteProxies()
                          .proxyFor(
                              {peer, reference.id},
                              [&] { return std::make_unique<RemoteChannel>(peer, reference.id); },
                              // The peer counted one more reference for this process.
                              [](ObjectProxy& proxy) {
                                  // The cast holds because the function above, the only source of
                                  // channels for this cache, makes RemoteChannels. A new channel
                                  // starts with held_ at 1, so only a proxy found in the cache
                                  // adds one.
                                  static_cast<RemoteChannel&>(proxy.channel()).addHeld();
                              })
                          .detach();
            return S_OK;
        }
        ComPtr<IUnknown> local;
        std::shared_ptr<Apartment> home;
        // The peer must still hold the object it names; once it has released it, the id finds
        // nothing.
        if (!exports().find(reference.id, peer, local, home))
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
    ReceivedPayload answer;
    HRESULT hr = DBusTransport::Call(owner, member, request.bytes(), answer);
    if (FAILED(hr))
        return hr;
    // The answer is a code, followed by an interface reference only on success. The reference is
    // imported for the apartment of the calling thread.
    WireReader reader(answer.bytes(), ImporterFrom(owner));
    int32_t result = E_FAIL;
    if (!reader.getInt32(result))
        return RPC_E_INVALID_DATA;
    if (FAILED(result))
        return result;
    return reader.getInterface(object);
}

void ServeObjectRequests(const QString& member, ObjectFinder locate, ObjectTaker take) {
    ensureServing();
    // A request passes through three places: the bus handler posts it to a worker, the worker
    // locates the object's home, and the home apartment takes the object and replies. Each failure
    // on the way is answered with a bare code, so that RequestObject does not wait in vain.
    auto serve = [locate, take](const std::shared_ptr<IncomingRequest>& request) {
        WireReader reader(request->payload());
        CLSID clsid{};
        if (!reader.getGuid(clsid)) {
            replyCode(*request, RPC_E_INVALID_DATA);
            return;
        }
        std::shared_ptr<Apartment> home;
        HRESULT hr = locate(clsid, home);
        if (FAILED(hr)) {
            replyCode(*request, hr);
            return;
        }
        // Taken and handed out where the object lives, in turn with what
        // else happens there (a server that suspends its classes to quit).
        auto answer = [request, take, clsid, home] {
            ComPtr<IUnknown> object;
            std::shared_ptr<void> keep;
            HRESULT taken = take(clsid, object, keep);
            if (FAILED(taken)) {
                replyCode(*request, taken);
                return;
            }
            // `keep` moves into the exporter and from there into the peer's Holding, so it lasts
            // until that peer has let go of the object.
            WireWriter reference(ExporterFor(request->sender(), home, std::move(keep)));
            reference.putInt32(S_OK);
            taken = reference.putInterface(object.get());
            if (FAILED(taken))
                replyCode(*request, taken);
            else
                request->reply(reference.bytes());
        };
        if (!home->post({answer, [request] { replyCode(*request, CO_E_SERVER_STOPPING); }}))
            replyCode(*request, CO_E_SERVER_STOPPING);
    };
    // Located off the bus library's thread: the tables it looks in may be
    // held while their owner waits for the bus.
    DBusTransport::SetHandler(member, [serve](std::shared_ptr<IncomingRequest> request) {
        MultithreadedApartment()->post({[serve, request] { serve(request); }, {}});
    });
}

} // namespace RemoteObjects
