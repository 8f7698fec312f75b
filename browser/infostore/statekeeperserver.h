#pragma once
// The information store's server: one store object for every client, its
// references counted as the program's locks; the program ends 500 ms after
// the last lock goes, unless a client comes back meanwhile.

#include "browser/infostore/ieinfostore.h"
#include "platform/com/classfactory.h"
#include "platform/win/sync.h"

#include <atomic>
#include <functional>
#include <thread>

class StateKeeperModule {
public:
    // `quitSoon` runs on the monitor's thread once the program may end.
    explicit StateKeeperModule(std::function<void()> quitSoon);
    ~StateKeeperModule();
    StateKeeperModule(const StateKeeperModule&) = delete;
    StateKeeperModule& operator=(const StateKeeperModule&) = delete;

    LONG Lock();
    // At 0 the monitor starts counting the 500 ms.
    LONG Unlock();
    LONG LockCount() const { return lockCount_; }

    // Without its event or thread the program never ends by itself.
    void StartMonitor();

    static constexpr DWORD kQuietTime = 500;

private:
    void monitor();

    std::function<void()> quitSoon_;
    volatile LONG lockCount_ = 0;
    std::atomic<bool> activity_{false};
    std::atomic<bool> stopping_{false};
    HANDLE shutdownEvent_ = nullptr;
    std::thread monitor_;
};

// The class object: it owns the store, which it makes when it is made and
// hands out for every CreateInstance; the saved defaults are loaded for the
// first client.
class StoreClassFactory : public ComObject<IClassFactory> {
public:
    explicit StoreClassFactory(StateKeeperModule& module);
    ~StoreClassFactory() override;

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

    // Saves the store's pair and view type as the defaults of the next
    // server.
    void SaveDefaults();
    // Saves the defaults and releases the engine locator; later
    // CreateInstance calls fail.
    void Shutdown();

private:
    class ServedStore;
    void loadDefaults();

    StateKeeperModule& module_;
    // Never deleted: clients' references may still be released while the
    // program ends, and the program serves one store only.
    ServedStore* store_;
    bool stopped_ = false;
    bool loaded_ = false;
};
