/*
 * Keeps returned blocks in lists by exact size, all under one lock, and hands out the one returned
 * last. Give must be told the same size as Take, since it picks the list and is what the byte
 * count goes by.
 */
#include "webproxy/markup/recycledblocks.h"

#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr size_t kReserveBytes = size_t(16) << 20;

struct Reserve {
    std::mutex lock;
    std::map<size_t, std::vector<void*>> blocks;
    size_t bytes = 0;
};

Reserve& reserve() {
    static Reserve* instance = new Reserve; // threads may give blocks back at exit
    return *instance;
}

} // namespace

void* RecycledBlocks::Take(size_t bytes) {
    Reserve& r = reserve();
    {
        std::lock_guard guard(r.lock);
        auto it = r.blocks.find(bytes);
        if (it != r.blocks.end() && !it->second.empty()) {
            void* block = it->second.back();
            it->second.pop_back();
            r.bytes -= bytes;
            return block;
        }
    }
    return ::operator new(bytes);
}

void RecycledBlocks::ReleaseKept() {
    Reserve& r = reserve();
    std::map<size_t, std::vector<void*>> kept;
    {
        // Only the swap needs the lock; the blocks are freed after it, so other threads are not
        // held up.
        std::lock_guard guard(r.lock);
        kept.swap(r.blocks);
        r.bytes = 0;
    }
    for (auto& [size, list] : kept)
        for (void* block : list)
            ::operator delete(block);
}

void RecycledBlocks::Give(void* block, size_t bytes) {
    if (!block)
        return;
    Reserve& r = reserve();
    {
        std::lock_guard guard(r.lock);
        // The bound itself is allowed: with 16711680 bytes kept, a block of 65536 just fits the
        // 16777216, and the next one is freed.
        if (r.bytes + bytes <= kReserveBytes) {
            r.blocks[bytes].push_back(block);
            r.bytes += bytes;
            return;
        }
    }
    ::operator delete(block);
}
