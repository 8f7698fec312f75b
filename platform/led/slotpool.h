#pragma once
// Places of one size handed out from blocks: what is made by the thousand
// and kept (markers, marker tree nodes, sentences) costs one allocation per
// block instead of one each, and lies close together. A place given back is
// the next one taken. Blocks start small and grow, so a pool that keeps few
// costs little. They are freed with the pool, which must outlive every place
// taken from it.

#include <cstddef>
#include <memory>
#include <vector>

class SlotPool {
public:
    explicit SlotPool(size_t slotSize);
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // Uninitialised, aligned for any type. Inline: sentences and markers
    // are made by the hundred thousand.
    void* Take() {
        if (fFree != nullptr) {
            FreePlace* place = fFree;
            fFree = place->next;
            return place;
        }
        if (fUnused == 0)
            AddBlock();
        std::byte* const place = fBlocks.back().get() + (fBlockSlots - fUnused--) * fSlotSize;
        return place;
    }
    void Give(void* place);

private:
    static constexpr size_t kFirstBlockSlots = 8;
    static constexpr size_t kMostBlockSlots = 256;
    struct FreePlace {
        FreePlace* next;
    };
    void AddBlock();

    size_t fSlotSize;
    std::vector<std::unique_ptr<std::byte[]>> fBlocks;
    size_t fBlockSlots = 0;
    // Places in the last block never used yet.
    size_t fUnused = 0;
    FreePlace* fFree = nullptr;
};
