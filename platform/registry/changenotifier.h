#pragma once
// Change notification for the whole process: one thread that is woken by
// inotify when a hive file changes (whichever process wrote it) and by the
// writers of this process, reads the hive's change log and signals the
// events of the watches the changes concern.

#include "platform/registry/hive.h"
#include "platform/win/sync.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

struct ChangeWatch {
    std::u16string path; // upper case, as in the change log
    bool subtree = false;
    DWORD filter = 0; // REG_NOTIFY_CHANGE_* bits
};

bool ChangeConcerns(const ChangeWatch& watch, const RegistryChange& change);

class ChangeNotifier {
public:
    static ChangeNotifier& instance();

    // Signals `event` once, after the next change in `hive` that concerns
    // `watch`. `owner` is the key handle the watch was asked on.
    void add(Hive& hive, ChangeWatch watch, HANDLE event, uintptr_t owner);
    // Ends the watches of a closed key handle, signalling their events.
    static void cancelIfStarted(uintptr_t owner);
    // This process has just written: look now rather than wait for inotify.
    static void wakeIfStarted();

private:
    struct Pending {
        Hive* hive;
        ChangeWatch watch;
        HANDLE event; // a reference of our own
        uintptr_t owner;
        int64_t seen; // changes up to this one were looked at
    };

    ChangeNotifier();
    void cancel(uintptr_t owner);
    void poke();
    // Ends the thread and waits for it.
    void stop();
    void run();
    void check();
    void checkHive(Hive* hive);

    std::mutex mutex_;
    std::vector<Pending> pending_;
    std::set<std::string> folders_;
    int inotify_ = -1;
    int wake_ = -1;
    pid_t pid_ = getpid();
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
