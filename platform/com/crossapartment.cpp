#include "platform/com/crossapartment.h"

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
    if (!source->isSingleThreaded() || source.get() == &destination)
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

HRESULT RunInApartment(const std::shared_ptr<Apartment>& apartment, std::function<HRESULT()> task) {
    if (apartment->isCurrent())
        return task();
    struct Outcome {
        std::atomic<bool> done{false};
        HRESULT hr = S_OK;
        std::shared_ptr<Waker> waker = CurrentWaker();
    };
    auto outcome = std::make_shared<Outcome>();
    auto finish = [outcome](HRESULT hr) {
        outcome->hr = hr;
        outcome->done.store(true, std::memory_order_release);
        outcome->waker->wake();
    };
    if (!apartment->post({[task = std::move(task), finish] { finish(task()); },
                          [finish] { finish(RPC_E_DISCONNECTED); }}))
        return RPC_E_DISCONNECTED;
    HRESULT waited = WaitForCall([&] { return outcome->done.load(std::memory_order_acquire); },
                                 CallReach::OtherThread);
    return FAILED(waited) ? waited : outcome->hr;
}
