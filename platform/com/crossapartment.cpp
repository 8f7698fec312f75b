#include "platform/com/crossapartment.h"

#include "platform/com/agileobject.h"
#include "platform/com/interfacedescriptor.h"
#include "platform/com/interfacevisitor.h"
#include "platform/com/messagefilter.h"
#include "platform/com/objectproxy.h"

#include <atomic>

namespace {

// Calls of an STA object from other apartments.
class ApartmentChannel : public Channel {
public:
    ApartmentChannel(IUnknown* object, std::shared_ptr<Apartment> home)
        : object_(object), home_(std::move(home)) {}

    HRESULT call(REFIID iid, UINT method, CallFrame& frame) override {
        if (home_->isCurrent())
            return CallInterfaceMethod(object_.get(), iid, method, frame);
        std::shared_ptr<Apartment> caller = CurrentApartment();
        HRESULT hr = FrameToApartment(frame, caller, *home_);
        if (FAILED(hr))
            return hr;
        // The call owns its frame: a caller that gives up leaves it to the
        // object's thread. The object outlives the call, since its release
        // is queued behind it at home.
        auto shared = std::make_shared<CallFrame>(std::move(frame));
        hr = RetryRejectedCalls([&] {
            return RunInApartment(
                home_, [object = object_.get(), iid, method, shared, home = home_, caller] {
                    HRESULT admitted = AdmitIncomingCall(object, iid, method);
                    if (FAILED(admitted))
                        return admitted;
                    HRESULT result = CallInterfaceMethod(object, iid, method, *shared);
                    HRESULT marshalled = FrameToApartment(*shared, home, *caller);
                    return FAILED(marshalled) && SUCCEEDED(result) ? marshalled : result;
                });
        });
        if (hr != RPC_E_CALL_CANCELED)
            frame = std::move(*shared);
        return hr;
    }

    HRESULT queryInterface(REFIID iid) override {
        return RunInApartment(home_, [object = object_.get(), iid] {
            ComPtr<IUnknown> found;
            return object->QueryInterface(iid, found.putVoid());
        });
    }

    void disconnect() override {
        // The object's last references go on its own thread.
        auto object = std::make_shared<ComPtr<IUnknown>>(std::move(object_));
        if (!home_->post({[object] { *object = nullptr; }, [] {}}))
            *object = nullptr;
    }

    IUnknown* object() const { return object_.get(); }
    const Apartment* home() const { return home_.get(); }

private:
    ComPtr<IUnknown> object_;
    std::shared_ptr<Apartment> home_;
};

// One proxy per object and apartment.
using ApartmentProxies = KeyedProxyCache<std::pair<IUnknown*, const Apartment*>>;

ApartmentProxies& apartmentProxies() {
    static auto* proxies = new ApartmentProxies;
    return *proxies;
}

ComPtr<IUnknown> identityOf(IUnknown* object) {
    ComPtr<IUnknown> identity;
    object->QueryInterface(IID_IUnknown, identity.putVoid());
    return identity;
}

} // namespace

ComPtr<IUnknown> ToApartment(IUnknown* object, const std::shared_ptr<Apartment>& source,
                             const Apartment& destination) {
    if (!object)
        return nullptr;
    if (ObjectProxy* proxy = ObjectProxy::From(object)) {
        auto* channel = dynamic_cast<ApartmentChannel*>(&proxy->channel());
        if (channel && channel->home() == &destination)
            return channel->object();
        return object;
    }
    if (!source->isSingleThreaded() || source.get() == &destination || IsAgileObject(object))
        return object;
    ComPtr<IUnknown> identity = identityOf(object);
    if (!identity)
        return nullptr;
    return apartmentProxies().proxyFor(
        {identity.get(), source.get()},
        [&] { return std::make_unique<ApartmentChannel>(identity.get(), source); },
        [](ObjectProxy&) {});
}

HRESULT FrameToApartment(CallFrame& frame, const std::shared_ptr<Apartment>& source,
                         const Apartment& destination) {
    for (ComVariant& value : frame.values) {
        HRESULT hr = VisitInterfaces(value, [&](IUnknown*& pointer, bool isDispatch) {
            ComPtr<IUnknown> moved = ToApartment(pointer, source, destination);
            ComPtr<IUnknown> typed = moved;
            if (isDispatch && moved && moved.get() != pointer)
                moved->QueryInterface(IID_IDispatch, typed.putVoid());
            if (pointer)
                pointer->Release();
            pointer = typed.detach();
            return S_OK;
        });
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

namespace {

// One call handed to another apartment, in one block: held by the caller
// and by the task, which the apartment runs or abandons, until both let go.
// The task holds it by a plain pointer, so that its closures need no memory
// of their own.
class PendingRun {
public:
    explicit PendingRun(std::function<HRESULT()> task) : task_(std::move(task)) {}

    ApartmentTask task() {
        return {[this] { finish(task_()); }, [this] { finish(RPC_E_DISCONNECTED); }};
    }
    bool done() const { return done_.load(std::memory_order_acquire); }
    HRESULT result() const { return hr_; }

    void release() {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    // The caller's waker is not copied here: the caller's thread alone
    // counts its references, which stay on its processor's cache.
    void finish(HRESULT hr) {
        hr_ = hr;
        done_.store(true, std::memory_order_release);
        waker_->wake();
        release();
    }

    std::function<HRESULT()> task_;
    std::shared_ptr<Waker> waker_ = CurrentWaker();
    std::atomic<bool> done_{false};
    HRESULT hr_ = S_OK;
    std::atomic<int> references_{2};
};

} // namespace

HRESULT RunInApartment(const std::shared_ptr<Apartment>& apartment, std::function<HRESULT()> task) {
    if (apartment->isCurrent())
        return task();
    auto* pending = new PendingRun(std::move(task));
    if (!apartment->post(pending->task())) {
        pending->release();
        pending->release();
        return RPC_E_DISCONNECTED;
    }
    HRESULT waited = WaitForCall([pending] { return pending->done(); });
    HRESULT hr = FAILED(waited) ? waited : pending->result();
    pending->release();
    return hr;
}
