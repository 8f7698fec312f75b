#pragma once
// The markers of a store by handle, so that undo can find a marker again or
// learn that it is gone. Slots lie in pages that never move and freed slots
// are reused, so adding a marker never copies or rehashes the ones there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Marker;

class MarkerHandles {
public:
    // Never 0; a handle stays unique until its slot has been reused 2^32 times.
    uint64_t Add(Marker* marker);
    void Remove(uint64_t handle);
    // Null once the marker has been removed.
    Marker* Find(uint64_t handle) const;

private:
    static constexpr size_t kPageSize = 1024;
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    struct Slot {
        Marker* marker = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = kNoSlot;
    };
    Slot* LiveSlot(uint64_t handle) const;

    std::vector<std::unique_ptr<Slot[]>> fPages;
    uint32_t fUsed = 0; // slots handed out at least once
    uint32_t fFirstFree = kNoSlot;
};
