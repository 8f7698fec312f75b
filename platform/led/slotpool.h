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
    using Blocks = std::vector<std::unique_ptr<std::byte[]>>;

    // Places are aligned to `alignment` (a power of two), by default for
    // any type; what is made by the hundred thousand asks for no more than
    // its own, so that no place is padded beyond it.
    explicit SlotPool(size_t slotSize, size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // Uninitialised, aligned as asked. Inline: sentences and markers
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
    // `count` places side by side in one block of their own, the i-th at
    // i * SlotSize() from the first: what is made by the hundred thousand at
    // once (a long document's sentences as it opens) costs one allocation
    // and lies in order. Each is given back on its own, as any other place.
    void* TakeRun(size_t count);
    size_t SlotSize() const { return fSlotSize; }
    // Every place at once, as the blocks they lie in, for the caller to free
    // when it will; nothing in them is destroyed. The pool starts again empty.
    Blocks TakeBlocks();

private:
    static constexpr size_t kFirstBlockSlots = 8;
    static constexpr size_t kMostBlockSlots = 256;
    struct FreePlace {
        FreePlace* next;
    };
    void AddBlock();

    size_t fSlotSize;
    Blocks fBlocks;
    size_t fBlockSlots = 0;
    // Places in the last block never used yet.
    size_t fUnused = 0;
    FreePlace* fFree = nullptr;
};
