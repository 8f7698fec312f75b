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

// A large document's sentences, records and markers are written into fresh
// heap pages; in 4 KB pages each is a fault of its own, which made writing a
// cold document's translations several times slower than a warm one's.
void AdviseLargePagesAhead() {
    const uintptr_t before = HeapEnd();
    // Volatile: the block is only asked for to make the heap grow.
    void* volatile block = std::malloc(kGrowingBlock);
    const bool grew = block != nullptr;
    std::free(block);
    const uintptr_t start = (before + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = HeapEnd() & ~(kLargePage - 1);
    // Without large pages the heap works as before.
    if (grew && end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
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
