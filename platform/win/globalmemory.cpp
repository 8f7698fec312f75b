/*
 * Keeps each block as a heap object holding its bytes and a lock count, with the object's address
 * as the handle. An address from GlobalLock stays good while the lock is held, because
 * GlobalReAlloc, which may move the bytes, refuses a locked block.
 */
#include "platform/win/globalmemory.h"

#include <new>
#include <vector>

struct GlobalBlock {
    std::vector<BYTE> data;
    LONG locks = 0;
};

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
    try {
        // Fresh vector bytes are zeroed anyway, which GMEM_ZEROINIT asks for.
        auto* block = new GlobalBlock;
        block->data.resize(bytes);
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT) {
    if (!block || block->locks > 0)
        return nullptr;
    try {
        block->data.resize(bytes);
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

size_t GlobalSize(HGLOBAL block) {
    return block ? block->data.size() : 0;
}

void* GlobalLock(HGLOBAL block) {
    if (!block)
        return nullptr;
    ++block->locks;
    // A block of size 0 still gives a usable, non-null address.
    return block->data.empty() ? static_cast<void*>(block) : block->data.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    if (!block || block->locks == 0)
        return FALSE;
    // After two locks, the first unlock returns TRUE and the second FALSE.
    return --block->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    // The lock count is not consulted, so locked addresses die here too.
    delete block;
    return nullptr;
}
