#include "webproxy/markup/pageheap.h"

#include "webproxy/markup/recycledblocks.h"
#include "webproxy/markup/recycledstackthread.h"
#include "webproxy/server/idlememory.h"

#include <malloc.h>

namespace {

constexpr int kHeapRoom = 4 << 20;
constexpr int kHeaps = 4;

} // namespace

void KeepHeapRoomForPages() {
    mallopt(M_TOP_PAD, kHeapRoom);
    mallopt(M_ARENA_MAX, kHeaps);
    IdleMemory::AddReleaser([] {
        RecycledBlocks::ReleaseKept();
        RecycledStackThread::ReleaseKept();
    });
}
