#include "platform/led/slotpool.h"

#include <algorithm>
#include <new>

namespace {

size_t RoundedUp(size_t size, size_t alignment) {
    return (size + alignment - 1) & ~(alignment - 1);
}

} // namespace

// A place given back holds the link to the next.
SlotPool::SlotPool(size_t slotSize, size_t alignment)
    : fSlotSize(RoundedUp(std::max(slotSize, sizeof(FreePlace)),
                          std::max(alignment, alignof(FreePlace)))) {}

void SlotPool::AddBlock() {
    fBlockSlots = std::clamp(2 * fBlockSlots, kFirstBlockSlots, kMostBlockSlots);
    // Left uninitialised: each place is written when it is used.
    fBlocks.emplace_back(new std::byte[fBlockSlots * fSlotSize]);
    fUnused = fBlockSlots;
}

void* SlotPool::TakeRun(size_t count) {
    if (count == 0)
        return nullptr;
    // Before the last block, whose unused places Take still hands out.
    auto at = fBlocks.empty() ? fBlocks.end() : fBlocks.end() - 1;
    return fBlocks.emplace(at, new std::byte[count * fSlotSize])->get();
}

void SlotPool::Give(void* place) {
    if (place != nullptr)
        fFree = new (place) FreePlace{fFree};
}

SlotPool::Blocks SlotPool::TakeBlocks() {
    Blocks blocks;
    blocks.swap(fBlocks);
    fBlockSlots = 0;
    fUnused = 0;
    fFree = nullptr;
    return blocks;
}
