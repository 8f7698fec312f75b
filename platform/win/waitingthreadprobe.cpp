// Ends while a thread of its own still sleeps on an event that nothing
// will set: the end must not wait for that thread. Ends with 0.

#include "platform/win/sync.h"

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct Waiting {
    HANDLE started;
    HANDLE never;
    std::atomic<pid_t> task{0};
};

DWORD waitForever(void* p) {
    auto* waiting = static_cast<Waiting*>(p);
    waiting->task = gettid();
    SetEvent(waiting->started);
    WaitForSingleObject(waiting->never, INFINITE);
    return 0;
}

// Whether the kernel has the task asleep ("S" in its stat): after the
// event above was set, only the wait puts it to sleep.
bool asleep(pid_t task) {
    std::ifstream stat("/proc/self/task/" + std::to_string(task) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && line.compare(nameEnd, 4, ") S ") == 0;
}

} // namespace

int main() {
    static Waiting waiting;
    waiting.started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    waiting.never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, waitForever, &waiting, 0, nullptr));
    if (WaitForSingleObject(waiting.started, INFINITE) != WAIT_OBJECT_0)
        return 1;
    // Past the wait's first look at the event, into its sleep.
    while (!asleep(waiting.task))
        std::this_thread::yield();
    return 0;
}
