#pragma once
// Blocks of memory of a few fixed sizes, kept for reuse when their owner is
// done with them: every page fills many blocks of texts and token entries,
// and fresh memory costs far more to touch than memory used before.

#include <cstddef>

class RecycledBlocks {
public:
    // A block of `bytes`, from the reserve when one is there. Its content is
    // whatever was left in it.
    static void* Take(size_t bytes);
    // Keeps the block for a later Take while the reserve is below its bound,
    // else frees it.
    static void Give(void* block, size_t bytes);
    // Frees every block kept.
    static void ReleaseKept();
};
