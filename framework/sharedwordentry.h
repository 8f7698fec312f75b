#pragma once
// The dictionary data of a word alignment record, shared between copies of
// the record through a plain (not atomic) reference count.

#include <cstdint>

constexpr uint32_t kNoDictionaryID = 99999;

struct SharedWordEntry {
    uint32_t DictID = 0;
    uint32_t DictWordLen = 0;
    uint32_t SrcPartOfSpeech = 0;
    uint32_t TrgPartOfSpeech = 0;
    bool operator==(const SharedWordEntry&) const = default;
};

// A counted reference to a shared entry, or to none. Writers go through
// MakePrivate, which copies an entry other references still share.
class SharedWordEntryRef {
public:
    SharedWordEntryRef() = default;
    explicit SharedWordEntryRef(const SharedWordEntry& values);
    SharedWordEntryRef(const SharedWordEntryRef& other);
    SharedWordEntryRef& operator=(const SharedWordEntryRef& other);
    // Leaves `other` without an entry; the count is not touched.
    SharedWordEntryRef(SharedWordEntryRef&& other) noexcept : fBlock(other.fBlock) {
        other.fBlock = nullptr;
    }
    SharedWordEntryRef& operator=(SharedWordEntryRef&& other) noexcept {
        if (this != &other) {
            if (fBlock != nullptr) {
                Release();
            }
            fBlock = other.fBlock;
            other.fBlock = nullptr;
        }
        return *this;
    }
    ~SharedWordEntryRef() {
        if (fBlock != nullptr) {
            Release();
        }
    }

    const SharedWordEntry* Get() const { return fBlock != nullptr ? &fBlock->entry : nullptr; }
    uint32_t UseCount() const { return fBlock != nullptr ? fBlock->count : 0; }
    // An entry of this reference alone: a new one without dictionary (and
    // zeros otherwise) when there is none, a copy when it is shared.
    SharedWordEntry& MakePrivate();

private:
    struct Block {
        SharedWordEntry entry;
        uint32_t count;
    };
    void Release();

    Block* fBlock = nullptr;
};
