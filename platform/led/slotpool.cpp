#include "platform/led/slotpool.h"

#include <algorithm>
#include <new>

namespace {

constexpr size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

} // namespace

SlotPool::SlotPool(size_t slotSize)
    : fSlotSize((std::max(slotSize, sizeof(FreePlace)) + kAlignment - 1) / kAlignment *
                kAlignment) {}

void SlotPool::AddBlock() {
    fBlockSlots = std::clamp(2 * fBlockSlots, kFirstBlockSlots, kMostBlockSlots);
    // Left uninitialised: each place is written when it is used.
    fBlocks.emplace_back(new std::byte[fBlockSlots * fSlotSize]);
    fUnused = fBlockSlots;
}

void SlotPool::Give(void* place) {
    if (place != nullptr)
        fFree = new (place) FreePlace{fFree};
}
