/*
 * Resizes the slot array, moving to a larger block only when the count passes the capacity.
 */
#include "framework/pointerarray.h"

#include <algorithm>

void PointerArray::SetSize(unsigned count, void* fill) {
    if (count == 0) {
        fItems.reset();
        fCount = fCapacity = 0;
        return;
    }
    if (count > fCapacity) {
        // Spare room saves copying on the next growth: a count of 10 gets 26 slots, 200 gets 220.
        const unsigned capacity = count <= 160 ? count + 16 : unsigned(count * 1.1);
        auto items = std::make_unique<void*[]>(capacity);
        std::copy(fItems.get(), fItems.get() + fCount, items.get());
        fItems = std::move(items);
        fCapacity = capacity;
    }
    // Growing from 5 to 8 fills slots 5 to 7; when shrinking, both ends are `count` and nothing is
    // filled.
    std::fill(fItems.get() + std::min(fCount, count), fItems.get() + count, fill);
    fCount = count;
}
