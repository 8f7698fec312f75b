#pragma once
// A growable array of pointers it owns the slots of (not what they point to).

#include <cstddef>
#include <memory>

class PointerArray {
public:
    PointerArray() = default;
    PointerArray(const PointerArray&) = delete;
    PointerArray& operator=(const PointerArray&) = delete;

    unsigned GetSize() const { return fCount; }
    unsigned GetCapacity() const { return fCapacity; }
    void* GetAt(unsigned index) const { return fItems[index]; }
    void SetAt(unsigned index, void* item) { fItems[index] = item; }

    // Sets the count; growing past the capacity makes room for n + 16 items
    // up to 160 and n × 1.1 beyond, and fills the new slots with `fill`.
    // Shrinking only lowers the count; 0 frees the slots.
    void SetSize(unsigned count, void* fill = nullptr);

private:
    unsigned fCount = 0;
    unsigned fCapacity = 0;
    std::unique_ptr<void*[]> fItems;
};
