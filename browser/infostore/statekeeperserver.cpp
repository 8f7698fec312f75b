#include "browser/infostore/statekeeperserver.h"

#include "browser/infostore/informationvalue.h"

#include <cstdio>
#include <utility>

// The store whose references are the module's locks; it lives as long as
// its class object.
class StoreClassFactory::ServedStore : public IEInfoStore {
public:
    explicit ServedStore(StateKeeperModule& module) : module_(module) {}
    ~ServedStore() override = default;

    ULONG AddRef() override { return ULONG(module_.Lock()); }
    ULONG Release() override { return ULONG(module_.Unlock()); }

private:
    StateKeeperModule& module_;
};

StateKeeperModule::StateKeeperModule(std::function<void()> quitSoon)
    : quitSoon_(std::move(quitSoon)) {}

StateKeeperModule::~StateKeeperModule() {
    stopping_ = true;
    if (shutdownEvent_)
        SetEvent(shutdownEvent_);
    if (monitor_.joinable())
        monitor_.join();
    if (shutdownEvent_)
        CloseHandle(shutdownEvent_);
}

LONG StateKeeperModule::Lock() {
    return InterlockedIncrement(&lockCount_);
}

LONG StateKeeperModule::Unlock() {
    LONG left = InterlockedDecrement(&lockCount_);
    if (left == 0) {
        activity_ = true;
        if (shutdownEvent_)
            SetEvent(shutdownEvent_);
    }
    return left;
}

void StateKeeperModule::StartMonitor() {
    shutdownEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!shutdownEvent_)
        return;
    try {
        monitor_ = std::thread([this] { monitor(); });
    } catch (...) {
    }
}

void StateKeeperModule::monitor() {
    while (!stopping_) {
        WaitForSingleObject(shutdownEvent_, INFINITE);
        // Quiet for the whole time: no lock taken or dropped meanwhile.
        do {
            activity_ = false;
        } while (!stopping_ && WaitForSingleObject(shutdownEvent_, kQuietTime) == WAIT_OBJECT_0);
        if (!stopping_ && !activity_ && lockCount_ == 0)
            quitSoon_();
    }
}

StoreClassFactory::StoreClassFactory(StateKeeperModule& module)
    : module_(module), store_(new ServedStore(module)) {}

// Once the program serves the class: a program that ends meanwhile has
// saved its defaults before it let go of the class.
void StoreClassFactory::loadDefaults() {
    if (std::exchange(loaded_, true))
        return;
    try {
        if (FAILED(LoadStoreDefaults(*store_)))
            std::fprintf(stderr, "AddinInfoの取得に失敗\n");
    } catch (...) {
        std::fprintf(stderr, "AddinInfoの生成に失敗\n");
    }
}

StoreClassFactory::~StoreClassFactory() {
    Shutdown();
}

HRESULT StoreClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    if (HRESULT hr = BeginCreateInstance(outer, object); FAILED(hr))
        return hr;
    if (stopped_)
        return CO_E_SERVER_STOPPING;
    loadDefaults();
    return store_->QueryInterface(riid, object);
}

HRESULT StoreClassFactory::LockServer(BOOL lock) {
    if (lock)
        module_.Lock();
    else
        module_.Unlock();
    return S_OK;
}

// Defaults no client came for are as they were saved.
void StoreClassFactory::SaveDefaults() {
    if (loaded_)
        SaveStoreDefaults(*store_);
}

void StoreClassFactory::Shutdown() {
    if (stopped_)
        return;
    stopped_ = true;
    SaveDefaults();
    store_->ReleaseLocator();
}
