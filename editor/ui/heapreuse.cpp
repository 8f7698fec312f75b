#include "editor/ui/heapreuse.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The room the heap takes ahead each time it grows; its pages cost nothing
// until they are touched.
constexpr size_t kHeapRoom = size_t(256) << 20;
// More than a young heap's top holds, and under the threshold above which
// blocks are mapped apart: asking for it makes the heap grow now.
constexpr size_t kGrowingBlock = size_t(16) << 20;
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

uintptr_t HeapEnd() {
    return reinterpret_cast<uintptr_t>(sbrk(0));
}

// The heap's end up to which its room was asked to come in large pages; 0
// while it was not asked at all.
uintptr_t advisedEnd = 0;

void AdviseLargePages(uintptr_t from, uintptr_t to) {
    const uintptr_t start = (from + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = to & ~(kLargePage - 1);
    // Without large pages the heap works as before.
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// A large document's sentences, records and markers are written into fresh
// heap pages; in 4 KB pages each is a fault of its own, which made writing a
// cold document's translations several times slower than a warm one's.
void AdviseLargePagesAhead() {
    const uintptr_t before = HeapEnd();
    // Volatile: the block is only asked for to make the heap grow.
    void* volatile block = std::malloc(kGrowingBlock);
    const bool grew = block != nullptr;
    std::free(block);
    if (grew)
        AdviseLargePages(before, HeapEnd());
    advisedEnd = HeapEnd();
}

} // namespace

void KeepFreedMemoryForReuse() {
    // Blocks below 32 MB (the most the allocator allows here) come from its
    // heaps, and up to 256 MB free at a heap's top stay there.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, int(kHeapRoom));
    AdviseLargePagesAhead();
}

void AdviseLargePagesForNewHeapRoom() {
    if (advisedEnd == 0)
        return;
    const uintptr_t end = HeapEnd();
    // A room taken later is a mapping of its own, which the advice for the
    // first did not reach; the large page it shares with the room before is
    // asked for again. A heap that shrank takes its room anew.
    if (end > advisedEnd)
        AdviseLargePages(advisedEnd & ~(kLargePage - 1), end);
    advisedEnd = end;
}
