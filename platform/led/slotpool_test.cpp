#include "platform/led/slotpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Places over several blocks never overlap, suit any type, and a place
// given back is taken again before a new one is cut.
TEST(SlotPoolTest, PlacesAreApartAlignedAndTakenAgain) {
    struct Case {
        size_t size;
        size_t alignment;
        size_t slotSize;
    };
    const size_t any = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    for (const Case& c : {Case{1, any, any}, Case{20, any, 32}, Case{100, any, 112},
                          Case{20, 8, 24}, Case{1, 1, sizeof(void*)}, Case{100, 4, 104}}) {
        const size_t size = c.size;
        SCOPED_TRACE(::testing::Message() << size << " aligned to " << c.alignment);
        SlotPool pool(size, c.alignment);
        EXPECT_EQ(pool.SlotSize(), c.slotSize);
        std::vector<unsigned char*> taken;
        for (int i = 0; i < 700; ++i) {
            auto* place = static_cast<unsigned char*>(pool.Take());
            EXPECT_EQ(reinterpret_cast<uintptr_t>(place) % std::max(c.alignment, alignof(void*)),
                      0u);
            std::memset(place, i & 0xFF, size);
            taken.push_back(place);
        }
        for (size_t i = 0; i < taken.size(); ++i)
            for (size_t b = 0; b < size; ++b)
                ASSERT_EQ(taken[i][b], i & 0xFF) << "place " << i << " was overwritten";
        std::set<void*> given;
        for (size_t i = 0; i < taken.size(); i += 5) {
            pool.Give(taken[i]);
            given.insert(taken[i]);
        }
        std::set<void*> again;
        for (size_t i = 0; i < given.size(); ++i)
            again.insert(pool.Take());
        EXPECT_EQ(again, given);
    }
}

// A run's places lie side by side, and neither they nor the places taken
// one by one before and after it (from the block the run came between)
// overwrite each other; places of a run given back are taken again.
TEST(SlotPoolTest, RunLiesApartFromPlacesTakenOneByOne) {
    struct Case {
        size_t before;
        size_t run;
        size_t after;
    };
    for (const Case& c : {Case{0, 300, 20}, Case{3, 300, 700}, Case{8, 1, 8}, Case{5, 40, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.before << " " << c.run << " " << c.after);
        constexpr size_t kSize = 40;
        SlotPool pool(kSize);
        std::vector<unsigned char*> taken;
        for (size_t i = 0; i < c.before; ++i)
            taken.push_back(static_cast<unsigned char*>(pool.Take()));
        auto* const run = static_cast<unsigned char*>(pool.TakeRun(c.run));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(run) % alignof(std::max_align_t), 0u);
        for (size_t i = 0; i < c.run; ++i)
            taken.push_back(run + i * pool.SlotSize());
        for (size_t i = 0; i < c.after; ++i)
            taken.push_back(static_cast<unsigned char*>(pool.Take()));
        for (size_t i = 0; i < taken.size(); ++i)
            std::memset(taken[i], int(i & 0xFF), kSize);
        for (size_t i = 0; i < taken.size(); ++i)
            for (size_t b = 0; b < kSize; ++b)
                ASSERT_EQ(taken[i][b], i & 0xFF) << "place " << i << " was overwritten";
        std::set<void*> given{run, run + (c.run - 1) * pool.SlotSize()};
        for (void* place : given)
            pool.Give(place);
        std::set<void*> again;
        for (size_t i = 0; i < given.size(); ++i)
            again.insert(pool.Take());
        EXPECT_EQ(again, given);
    }
}

} // namespace
