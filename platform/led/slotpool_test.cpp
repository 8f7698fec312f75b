#include "platform/led/slotpool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Places over several blocks never overlap, suit any type, and a place
// given back is taken again before a new one is cut.
TEST(SlotPoolTest, PlacesAreApartAlignedAndTakenAgain) {
    for (size_t size : {size_t{1}, size_t{20}, size_t{100}}) {
        SCOPED_TRACE(size);
        SlotPool pool(size);
        std::vector<unsigned char*> taken;
        for (int i = 0; i < 700; ++i) {
            auto* place = static_cast<unsigned char*>(pool.Take());
            EXPECT_EQ(reinterpret_cast<uintptr_t>(place) % alignof(std::max_align_t), 0u);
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

} // namespace
