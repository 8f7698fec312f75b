#pragma once
// The lock of a token text store: held for a few dozen instructions at a
// time when a block of entries or of texts is made or a thread starts
// writing, and hardly ever contended (only the engine's sink thread and a
// chain's filter thread share a store), so it spins briefly instead of going
// to the kernel, and yields while it waits.

#include <atomic>
#include <thread>

class TextStoreLock {
public:
    void lock() {
        for (int spins = 0; locked_.exchange(true, std::memory_order_acquire); ++spins) {
            while (locked_.load(std::memory_order_relaxed)) {
                if (spins++ > 64)
                    std::this_thread::yield();
            }
        }
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};
