/*
 * Keeps a shared entry alive by counting the references to its block, and gives a writer a block
 * of its own.
 */
#include "framework/sharedwordentry.h"

SharedWordEntryRef::SharedWordEntryRef(const SharedWordEntry& values)
    : fBlock(new Block{values, 1}) {}

SharedWordEntryRef::SharedWordEntryRef(const SharedWordEntryRef& other) : fBlock(other.fBlock) {
    if (fBlock != nullptr) {
        ++fBlock->count;
    }
}

SharedWordEntryRef& SharedWordEntryRef::operator=(const SharedWordEntryRef& other) {
    // Counted up before Release, or self-assignment of the last reference would free the block it
    // is about to take.
    if (other.fBlock != nullptr) {
        ++other.fBlock->count;
    }
    Release();
    fBlock = other.fBlock;
    return *this;
}

void SharedWordEntryRef::Release() {
    if (fBlock != nullptr && --fBlock->count == 0) {
        delete fBlock;
    }
    fBlock = nullptr;
}

SharedWordEntry& SharedWordEntryRef::MakePrivate() {
    if (fBlock == nullptr) {
        fBlock = new Block{{kNoDictionaryID, 0, 0, 0}, 1};
    } else if (fBlock->count != 1) {
        // With a count of 2, the old block falls to 1 and the copy starts at 1.
        Block* copy = new Block{fBlock->entry, 1};
        Release();
        fBlock = copy;
    }
    return fBlock->entry;
}
