/*
 * Checks that stored window places are used only within screen bounds, through the registry and
 * through text. The registry cases write values under the prefix "W" into a preference file, read
 * the rectangle back and compare its edges with the expected ones; the text cases need no
 * preferences.
 */
#include "framework/storedwindowplace.h"

#include "framework/preffile.h"
#include "framework/prefstesting.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Far outside the accepted coordinates, yet adding 400 or 300 to it stays within 32 bits.
constexpr LONG kUnplaced = LONG(0x80000000);

class StoredWindowPlace : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        prefs.SetLocation("Varnel", "Tests", "Place");
    }
    PrefFile prefs;
};

// As an array the four edges compare with == and are printed when a case fails.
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
    // With left 100 and width 0x7fffffff, the width is refused and the fallback's 400 makes right
    // 500; the top, not stored, stays the fallback's.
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
        // The cases share one preference file. Without this, "the widest left edge and width",
        // which stores no top, would still find the 30 of the case before it.
        for (const char* name : {"WLeft", "WTop", "WWidth", "WHeight"})
            prefs.DeleteValue(name);
        for (auto [name, value] : c.stored)
            prefs.SetLong(name, value);
        EXPECT_EQ(edges(ReadWindowRect(prefs, "W", fallback)), edges(c.expected));
    }
}

TEST(StoredWindowCorner, OnlyACornerAScreenCanHaveIsRead) {
    struct Case {
        const char* text;
        std::optional<std::pair<LONG, LONG>> expected;
    };
    // 32768 is one past the limit, "12; 30" fails for want of a comma, and "left, top" at its
    // first letter.
    const Case cases[] = {
        {"120, -40", std::pair<LONG, LONG>{120, -40}},
        {"0,0", std::pair<LONG, LONG>{0, 0}},
        {"32767, -32767", std::pair<LONG, LONG>{32767, -32767}},
        {"99999999999, -99999999999", std::nullopt},
        {"32768, 0", std::nullopt},
        {"-2147483648, 0", std::nullopt},
        {"12", std::nullopt},
        {"12; 30", std::nullopt},
        {"", std::nullopt},
        {"left, top", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<POINT> corner = WindowCornerFromText(c.text);
        // Leaves the test on a mismatch, so `c.expected` is read below only when it holds a value.
        ASSERT_EQ(corner.has_value(), c.expected.has_value());
        if (corner) {
            EXPECT_EQ(std::make_pair(corner->x, corner->y), *c.expected);
        }
    }
}
