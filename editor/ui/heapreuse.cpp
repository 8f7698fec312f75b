#include "editor/ui/heapreuse.h"

#include <malloc.h>

void KeepFreedMemoryForReuse() {
    // Blocks below 32 MB (the most the allocator allows here) come from its
    // heaps, and up to 256 MB free at a heap's top stay there.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}
