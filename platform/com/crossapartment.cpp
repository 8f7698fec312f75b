#include "platform/com/crossapartment.h"

#include "platform/com/interfacedescriptor.h"
#include "platform/com/interfacevisitor.h"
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
        return RunInApartment(home_, [&] {
            HRESULT result = CallInterfaceMethod(object_.get(), iid, method, frame);
            HRESULT marshalled = FrameToApartment(frame, home_, *caller);
            return FAILED(marshalled) && SUCCEEDED(result) ? marshalled : result;
        });
    }

    HRESULT queryInterface(REFIID iid) override {
        return RunInApartment(home_, [&] {
            ComPtr<IUnknown> found;
            return object_->QueryInterface(iid, found.putVoid());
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

HRESULT RunInApartment(const std::shared_ptr<Apartment>& apartment,
                       const std::function<HRESULT()>& task) {
    if (apartment->isCurrent())
        return task();
    struct Outcome {
        std::atomic<bool> done{false};
        HRESULT hr = S_OK;
    };
    auto outcome = std::make_shared<Outcome>();
    std::shared_ptr<Waker> waker = CurrentWaker();
    auto finish = [outcome, waker](HRESULT hr) {
        outcome->hr = hr;
        outcome->done = true;
        waker->wake();
    };
    if (!apartment->post(
            {[task, finish] { finish(task()); }, [finish] { finish(RPC_E_DISCONNECTED); }}))
        return RPC_E_DISCONNECTED;
    WaitServingCalls([&] { return outcome->done.load(); });
    return outcome->hr;
}
