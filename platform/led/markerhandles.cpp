/*
 * Packs a slot's index into the low 32 bits of a handle and its generation into the high 32. Find
 * and Remove both go through LiveSlot, which turns down a handle whose slot was freed or taken
 * again. Freed slots are chained through nextFree, and Add uses those up before it takes a new
 * one.
 */
#include "platform/led/markerhandles.h"

uint64_t MarkerHandles::Add(Marker* marker) {
    uint32_t index = fFirstFree;
    if (index != kNoSlot) {
        fFirstFree = fPages[index / kPageSize][index % kPageSize].nextFree;
    } else {
        index = fUsed++;
        // Index 1024 opens page 1, just when page 0 is full.
        if (index % kPageSize == 0) {
            fPages.push_back(std::make_unique<Slot[]>(kPageSize));
        }
    }
    Slot& slot = fPages[index / kPageSize][index % kPageSize];
    slot.marker = marker;
    return uint64_t(slot.generation) << 32 | index;
}

MarkerHandles::Slot* MarkerHandles::LiveSlot(uint64_t handle) const {
    const uint32_t index = uint32_t(handle);
    if (index >= fUsed) {
        return nullptr;
    }
    Slot& slot = fPages[index / kPageSize][index % kPageSize];
    return slot.marker != nullptr && slot.generation == uint32_t(handle >> 32) ? &slot : nullptr;
}

void MarkerHandles::Remove(uint64_t handle) {
    Slot* slot = LiveSlot(handle);
    if (slot == nullptr) {
        return;
    }
    slot->marker = nullptr;
    // Generation 0 is never used, so no handle is ever 0.
    slot->generation = slot->generation == UINT32_MAX ? 1 : slot->generation + 1;
    slot->nextFree = fFirstFree;
    fFirstFree = uint32_t(handle);
}

Marker* MarkerHandles::Find(uint64_t handle) const {
    const Slot* slot = LiveSlot(handle);
    return slot != nullptr ? slot->marker : nullptr;
}
