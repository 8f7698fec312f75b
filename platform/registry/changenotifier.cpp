#include "platform/registry/changenotifier.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

// While watches wait, the log is read at least this often, in case a change
// slipped past inotify (a commit becomes visible just after its last write).
constexpr int kSafetyPeriodMs = 1000;
constexpr int kFollowUpMs = 50;

bool isUnder(const std::u16string& inner, const std::u16string& outer) {
    if (outer.empty())
        return !inner.empty();
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == u'\\';
}

void drain(int fd) {
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

bool ChangeConcerns(const ChangeWatch& watch, const RegistryChange& change) {
    if (change.subtree && isUnder(watch.path, change.path))
        return true;
    if (!(change.kinds & watch.filter))
        return false;
    return change.path == watch.path || (watch.subtree && isUnder(change.path, watch.path));
}

namespace {
std::atomic<ChangeNotifier*> started{nullptr};
}

ChangeNotifier& ChangeNotifier::instance() {
    // Never destroyed, but its thread ends before the exit handlers destroy
    // what it reads (the hives, the events' shared state).
    static ChangeNotifier* notifier = [] {
        auto* made = new ChangeNotifier;
        started.store(made);
        std::atexit([] {
            if (ChangeNotifier* running = started.exchange(nullptr))
                running->stop();
        });
        return made;
    }();
    return *notifier;
}

void ChangeNotifier::cancelIfStarted(uintptr_t owner) {
    if (ChangeNotifier* notifier = started.load())
        notifier->cancel(owner);
}

void ChangeNotifier::wakeIfStarted() {
    if (ChangeNotifier* notifier = started.load())
        notifier->poke();
}

ChangeNotifier::ChangeNotifier()
    : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), thread_([this] { run(); }) {}

void ChangeNotifier::stop() {
    // A forked child has no such thread.
    if (getpid() != pid_)
        return;
    stopping_ = true;
    poke();
    if (thread_.joinable())
        thread_.join();
}

void ChangeNotifier::add(Hive& hive, ChangeWatch watch, HANDLE event, uintptr_t owner) {
    {
        std::lock_guard lock(mutex_);
        // Read under the lock: a change fired between reading and adding
        // would otherwise be told a second time to the new registration.
        int64_t seen = hive.lastChange();
        std::string folder = hive.file().parent_path().string();
        if (inotify_ >= 0 && folders_.insert(folder).second)
            inotify_add_watch(inotify_, folder.c_str(),
                              IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO);
        // Arming the same watch again while it waits changes nothing.
        bool waiting = std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
            return p.owner == owner && p.event == event && p.hive == &hive &&
                   p.watch.path == watch.path && p.watch.subtree == watch.subtree &&
                   p.watch.filter == watch.filter;
        });
        if (!waiting)
            pending_.push_back({&hive, std::move(watch), DuplicateHandle(event), owner, seen});
    }
    // A change made between reading `seen` and now is found at once.
    poke();
}

void ChangeNotifier::cancel(uintptr_t owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(pending_, [owner](const Pending& p) {
        if (p.owner != owner)
            return false;
        SetEvent(p.event);
        CloseHandle(p.event);
        return true;
    });
}

void ChangeNotifier::poke() {
    if (wake_ >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(wake_, &one, sizeof one);
    }
}

void ChangeNotifier::run() {
    bool followUp = false;
    while (!stopping_) {
        bool waiting;
        {
            std::lock_guard lock(mutex_);
            waiting = !pending_.empty();
        }
        pollfd fds[] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}};
        int timeout = !waiting ? -1 : followUp ? kFollowUpMs : kSafetyPeriodMs;
        poll(fds, inotify_ >= 0 ? 2 : 1, timeout);
        if (fds[0].revents & POLLIN)
            drain(wake_);
        followUp = inotify_ >= 0 && (fds[1].revents & POLLIN);
        if (followUp)
            drain(inotify_);
        if (!stopping_)
            check();
    }
}

void ChangeNotifier::check() {
    std::lock_guard lock(mutex_);
    std::set<Hive*> hives;
    for (const Pending& p : pending_)
        hives.insert(p.hive);
    for (Hive* hive : hives)
        checkHive(hive);
}

void ChangeNotifier::checkHive(Hive* hive) {
    int64_t last = hive->lastChange();
    bool behind = false;
    int64_t oldestSeen = INT64_MAX;
    for (const Pending& p : pending_)
        if (p.hive == hive) {
            behind = behind || p.seen != last;
            oldestSeen = std::min(oldestSeen, p.seen);
        }
    if (!behind)
        return;
    std::vector<RegistryChange> changes = hive->changesAfter(oldestSeen);
    int64_t firstLogged = changes.empty() ? last + 1 : changes.front().sequence;
    std::erase_if(pending_, [&](Pending& p) {
        if (p.hive != hive || p.seen == last)
            return false;
        // A log that went backwards belongs to a new hive file; a gap means
        // entries were dropped before we read them. Either may hide a change.
        bool fire = last < p.seen || firstLogged > p.seen + 1 ||
                    std::any_of(changes.begin(), changes.end(), [&](const RegistryChange& c) {
                        return c.sequence > p.seen && ChangeConcerns(p.watch, c);
                    });
        if (!fire) {
            p.seen = last;
            return false;
        }
        SetEvent(p.event);
        CloseHandle(p.event);
        return true;
    });
}
