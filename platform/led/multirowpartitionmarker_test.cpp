// The layouts a keeper holds for the elements drawn last: when it is full,
// the element kept or used longest ago loses its layout first.

#include "platform/led/multirowpartitionmarker.h"

#include <QTextLayout>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>

namespace {

TEST(LayoutKeeperTest, TheLeastRecentlyKeptOrUsedGoesFirst) {
    struct Case {
        // Steps on the elements a, b and c with a keeper of two: K keeps a
        // new layout, U uses the kept one, F forgets it, D deletes the element.
        const char* steps;
        // The elements (not deleted) that still have their layout.
        const char* kept;
    };
    const Case cases[] = {
        {"Ka Kb", "ab"},
        {"Ka Kb Kc", "bc"},
        {"Ka Kb Ua Kc", "ac"},
        {"Ka Kb Ka Kc", "ac"},
        {"Ka Kb Ub Ua Uc Kc", "ac"},
        {"Ka Kb Fa Kc", "bc"},
        {"Ka Kb Fb Fb Kc Ka", "ac"},
        {"Ka Kb Da Kc", "bc"},
        {"Ka Fa Ua Kb Kc", "bc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        LayoutKeeper keeper(2);
        std::array<std::unique_ptr<MultiRowPartitionMarker>, 3> elements;
        std::array<QTextLayout*, 3> given{};
        for (auto& element : elements)
            element = std::make_unique<MultiRowPartitionMarker>();
        std::istringstream steps(c.steps);
        std::string step;
        while (steps >> step) {
            const size_t i = size_t(step[1] - 'a');
            MultiRowPartitionMarker* element = elements[i].get();
            switch (step[0]) {
            case 'K': {
                auto layout = std::make_unique<QTextLayout>(QString("text"));
                given[i] = layout.get();
                keeper.Keep(element, std::move(layout));
                break;
            }
            case 'U':
                keeper.Use(element);
                break;
            case 'F':
                keeper.Forget(element);
                break;
            case 'D':
                elements[i].reset();
                break;
            }
        }
        std::string kept;
        for (size_t i = 0; i < elements.size(); ++i) {
            if (elements[i] == nullptr)
                continue;
            if (QTextLayout* layout = keeper.Use(elements[i].get())) {
                EXPECT_EQ(layout, given[i]);
                kept += char('a' + i);
            }
        }
        EXPECT_EQ(kept, c.kept);
    }
}

} // namespace
