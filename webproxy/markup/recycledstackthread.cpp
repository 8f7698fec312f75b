/*
 * Runs a function on a pthread whose stack is mapped here and kept for the next thread instead of
 * being unmapped. Start takes a stack and Join gives it back, after which the same object can be
 * started again. The reserve of stacks is shared by all threads under its own lock.
 */
#include "webproxy/markup/recycledstackthread.h"

#include <cerrno>
#include <mutex>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// As much as a thread gets by default; only touched pages take memory.
constexpr size_t kStackBytes = size_t(8) << 20;
// Stacks kept for reuse; threads running at once beyond this free theirs.
constexpr size_t kKeptStacks = 16;

struct Reserve {
    std::mutex lock;
    std::vector<void*> stacks;
};

Reserve& reserve() {
    static Reserve* instance = new Reserve; // outlives threads ending at exit
    return *instance;
}

size_t guardBytes() {
    return size_t(sysconf(_SC_PAGESIZE));
}

// A stack whose lowest page faults, as a thread's own stack does.
void* takeStack() {
    {
        Reserve& r = reserve();
        std::lock_guard guard(r.lock);
        if (!r.stacks.empty()) {
            void* stack = r.stacks.back();
            r.stacks.pop_back();
            return stack;
        }
    }
    void* stack = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        throw std::system_error(errno, std::generic_category(), "thread stack");
    // Stacks grow downwards, so an overflow hits this page and faults instead of writing into
    // other memory. The protection stays on while a stack is in the reserve, so a reused one needs
    // no new call.
    if (mprotect(stack, guardBytes(), PROT_NONE) != 0) {
        // Saved first because munmap may change errno.
        const int error = errno;
        munmap(stack, kStackBytes);
        throw std::system_error(error, std::generic_category(), "thread stack guard");
    }
    return stack;
}

void giveStack(void* stack) {
    {
        Reserve& r = reserve();
        std::lock_guard guard(r.lock);
        // With 16 stacks kept, the next one given back is unmapped.
        if (r.stacks.size() < kKeptStacks) {
            r.stacks.push_back(stack);
            return;
        }
    }
    munmap(stack, kStackBytes);
}

} // namespace

void RecycledStackThread::ReleaseKept() {
    std::vector<void*> kept;
    {
        Reserve& r = reserve();
        std::lock_guard guard(r.lock);
        kept.swap(r.stacks);
    }
    for (void* stack : kept)
        munmap(stack, kStackBytes);
}

// Waits for the function to finish, because the running thread uses this object and its stack.
RecycledStackThread::~RecycledStackThread() {
    Join();
}

void* RecycledStackThread::entry(void* self) {
    // The function must not let an exception out: nothing here catches it, and the process would
    // be terminated.
    static_cast<RecycledStackThread*>(self)->run_();
    return nullptr;
}

void RecycledStackThread::Start(std::function<void()> run) {
    if (started_)
        throw std::system_error(EBUSY, std::generic_category(), "thread running");
    run_ = std::move(run);
    stack_ = takeStack();
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error == 0) {
        // The thread gets only the part above the guard page, as pthreads adds no guard to a stack
        // the caller supplies. With 4096-byte pages that is 8384512 of the 8388608 bytes.
        error = pthread_attr_setstack(&attributes, static_cast<char*>(stack_) + guardBytes(),
                                      kStackBytes - guardBytes());
        if (error == 0)
            error = pthread_create(&thread_, &attributes, &RecycledStackThread::entry, this);
        pthread_attr_destroy(&attributes);
    }
    if (error != 0) {
        // No thread runs on the stack, so it can go back at once; started_ is still false, so Join
        // does nothing and Start may be tried again.
        giveStack(std::exchange(stack_, nullptr));
        throw std::system_error(error, std::generic_category(), "thread");
    }
    started_ = true;
}

void RecycledStackThread::Join() {
    if (!started_)
        return;
    pthread_join(thread_, nullptr);
    started_ = false;
    // Only after the join: until then the thread still runs on this stack, and another Start could
    // take it.
    giveStack(std::exchange(stack_, nullptr));
    // Frees what the function captured now, not when this object goes.
    run_ = nullptr;
}
