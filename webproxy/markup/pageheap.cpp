#include "webproxy/markup/pageheap.h"

#include "webproxy/markup/recycledblocks.h"
#include "webproxy/server/idlememory.h"

#include <malloc.h>

namespace {

constexpr int kHeapRoom = 256 << 10;
// Free room at a heap's top goes back to the kernel only past this; a page
// frees and makes its blocks again and again, and giving them back costs
// every processor a flush of its address cache. Idle, all of it goes back.
constexpr int kTrimThreshold = 4 << 20;
// A page's pieces of text (a block read, the engine's copy of it) are a
// little over glibc's 128 KB, past which each would be mapped afresh and
// faulted in page by page.
constexpr int kMapThreshold = 1 << 20;
constexpr int kHeaps = 4;

} // namespace

void KeepHeapRoomForPages() {
    mallopt(M_TOP_PAD, kHeapRoom);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_ARENA_MAX, kHeaps);
    IdleMemory::AddReleaser([] { RecycledBlocks::ReleaseKept(); });
}
