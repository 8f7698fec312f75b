#include "framework/storedwindowplace.h"

#include "framework/preffile.h"
#include "framework/prefstesting.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <utility>
#include <vector>

namespace {

constexpr LONG kUnplaced = LONG(0x80000000);

class StoredWindowPlace : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        prefs.SetLocation("Varnel", "Tests", "Place");
    }
    PrefFile prefs;
};

std::array<LONG, 4> edges(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace

// Whatever the stored values, the rectangle is the stored one where it can
// be a window's, and the fallback's edge or extent where it cannot.
TEST_F(StoredWindowPlace, DamagedValuesGiveTheFallbacks) {
    const RECT fallback{kUnplaced, kUnplaced, kUnplaced + 400, kUnplaced + 300};
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, LONG>> stored;
        RECT expected;
    };
    const Case cases[] = {
        {"nothing stored", {}, fallback},
        {"a sound place",
         {{"WLeft", -20}, {"WTop", 30}, {"WWidth", 640}, {"WHeight", 480}},
         {-20, 30, 620, 510}},
        {"the widest left edge and width",
         {{"WLeft", 100}, {"WWidth", 0x7fffffff}},
         {100, kUnplaced, 500, kUnplaced + 300}},
        {"the lowest left edge",
         {{"WLeft", INT_MIN}, {"WTop", 5}},
         {kUnplaced, 5, kUnplaced + 400, 305}},
        {"edges past a screen's coordinates",
         {{"WLeft", 32768}, {"WTop", -32769}, {"WWidth", 10}, {"WHeight", 10}},
         {kUnplaced, kUnplaced, kUnplaced + 10, kUnplaced + 10}},
        {"the farthest edges a screen has",
         {{"WLeft", 32767}, {"WTop", -32767}, {"WWidth", 32767}, {"WHeight", 32767}},
         {32767, -32767, 65534, 0}},
        {"no extent",
         {{"WLeft", 0}, {"WTop", 0}, {"WWidth", 0}, {"WHeight", -5}},
         {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"WLeft", "WTop", "WWidth", "WHeight"})
            prefs.DeleteValue(name);
        for (auto [name, value] : c.stored)
            prefs.SetLong(name, value);
        EXPECT_EQ(edges(ReadWindowRect(prefs, "W", fallback)), edges(c.expected));
    }
}
