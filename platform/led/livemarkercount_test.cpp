// The count of live markers, made and gone on this thread and on others,
// some of which end before the count is read.

#include "platform/led/marker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Markers = std::vector<std::unique_ptr<Marker>>;

void Make(Markers& markers, size_t count) {
    for (size_t i = 0; i < count; ++i)
        markers.push_back(std::make_unique<Marker>());
}

// Joins before returning: a thread's part is added to the ended sum as the thread goes, so the
// caller then reads a settled count.
void OnAnotherThread(const std::function<void()>& work) {
    std::thread thread(work);
    thread.join();
}

TEST(LiveMarkerCount, CountsMarkersOfEveryThreadAlsoAfterItEnded) {
    struct Case {
        const char* what;
        bool madeHere;
        bool goneHere;
    };
    const Case cases[] = {
        {"made and gone here", true, true},
        {"made on a thread that ended, gone here", false, true},
        {"made here, gone on a thread that ended", true, false},
        {"made and gone on a thread that ended", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Markers alive elsewhere in the process count too, so the checks go by the difference
        // from here.
        const size_t before = Marker::LiveCount();
        Markers markers;
        if (c.madeHere)
            Make(markers, 5);
        else
            OnAnotherThread([&] { Make(markers, 5); });
        EXPECT_EQ(Marker::LiveCount(), before + 5);
        if (c.goneHere)
            markers.clear();
        else
            OnAnotherThread([&] { markers.clear(); });
        // For markers made here and gone on another thread, this thread's part keeps its +5 and
        // the ended sum takes the -5; only the total comes back to `before`.
        EXPECT_EQ(Marker::LiveCount(), before);
    }
}

} // namespace
