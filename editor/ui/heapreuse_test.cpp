/*
 * Checks, through the kernel's own record of this process's mappings, that the heap's room is
 * advised to come in large pages. Both tests take blocks from malloc, pick an address in the
 * middle of one and look in /proc/self/smaps for the hg flag, which the kernel shows on a mapping
 * advised with MADV_HUGEPAGE. The first looks at the room that KeepFreedMemoryForReuse makes the
 * heap take, the second at a room taken after it. They skip where the kernel offers no large
 * pages.
 */
#include "editor/ui/heapreuse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool LargePagesOffered() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(setting, line);
    // The kernel puts the mode in force in brackets, as in "always [madvise] never", so a
    // bracketed never means the advice has no effect. A setting that cannot be read counts as not
    // offered.
    return !line.empty() && line.find("[never]") == std::string::npos;
}

// The flags of the mapping of this process that holds `address`.
std::string FlagsOfMappingHolding(uintptr_t address) {
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        uintptr_t from = 0;
        uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        // A mapping's header starts with its range, as in 5000-7000. Field lines such as
        // "AnonHugePages:" can begin with a hex digit too, so the dash is checked as well.
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= address && address < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

// The sanitizers' allocators take the place of the system heap.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSystemHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSystemHeap = false;
#else
constexpr bool kSystemHeap = true;
#endif
#else
constexpr bool kSystemHeap = true;
#endif

TEST(HeapReuse, TheHeapsRoomAheadIsAskedToComeInLargePages) {
    if (!LargePagesOffered())
        GTEST_SKIP() << "the system offers no large pages";
    if (!kSystemHeap)
        GTEST_SKIP() << "the sanitizer's allocator keeps no room of the system heap";
    KeepFreedMemoryForReuse();
    // A block the heap's room holds lies in pages advised as large.
    void* volatile block = std::malloc(size_t(8) << 20);
    ASSERT_NE(block, nullptr);
    const uintptr_t middle = reinterpret_cast<uintptr_t>(block) + (size_t(4) << 20);
    EXPECT_NE(FlagsOfMappingHolding(middle).find(" hg"), std::string::npos)
        << FlagsOfMappingHolding(middle);
    std::free(block);
}

TEST(HeapReuse, RoomTheHeapTakesLaterIsAskedToComeInLargePagesToo) {
    if (!LargePagesOffered())
        GTEST_SKIP() << "the system offers no large pages";
    KeepFreedMemoryForReuse();
    // Blocks the heap holds, never written, until it took another room.
    struct Free {
        void operator()(void* block) const { std::free(block); }
    };
    const void* const firstEnd = sbrk(0);
    std::vector<std::unique_ptr<void, Free>> blocks;
    // With blocks of 16 MB a room of 256 MB is used up after about sixteen; the limit of 64 ends
    // the loop where malloc takes its blocks elsewhere.
    while (sbrk(0) == firstEnd && blocks.size() < 64) {
        blocks.emplace_back(std::malloc(size_t(16) << 20));
        ASSERT_NE(blocks.back(), nullptr);
    }
    if (sbrk(0) == firstEnd)
        GTEST_SKIP() << "the allocator takes its blocks elsewhere than the heap";
    AdviseLargePagesForNewHeapRoom();
    const uintptr_t middle = reinterpret_cast<uintptr_t>(blocks.back().get()) + (size_t(8) << 20);
    EXPECT_NE(FlagsOfMappingHolding(middle).find(" hg"), std::string::npos)
        << FlagsOfMappingHolding(middle);
}

} // namespace
