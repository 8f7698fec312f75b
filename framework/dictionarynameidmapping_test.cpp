/*
 * Checks how the table picks free IDs and how it looks up names and IDs, working on small tables
 * filled through Add.
 */
#include "framework/dictionarynameidmapping.h"

#include "framework/sharedwordentry.h"

#include <gtest/gtest.h>

namespace {

DictionaryNameIDMapping TableWithIDs(const std::vector<int32_t>& ids) {
    DictionaryNameIDMapping table;
    for (int32_t id : ids) {
        table.Add("dictionary " + std::to_string(id), id);
    }
    return table;
}

TEST(DictionaryNameIDMapping, ANewNameTakesTheFirstFreeIDFromTheTableSize) {
    // Holds every ID below the "no dictionary" number, so the table size equals that number and
    // the search starts right on it.
    std::vector<int32_t> upToNoDictionary;
    for (int32_t id = 0; id < static_cast<int32_t>(kNoDictionaryID); ++id) {
        upToNoDictionary.push_back(id);
    }
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        int32_t expected;
    } cases[] = {
        {"empty", {}, 0},
        {"size taken", {0, 1, 3}, 4},
        {"size free", {5, 6}, 2},
        {"a run above the size", {9, 2, 3, 4}, 5},
        {"never the no-dictionary number", upToNoDictionary,
         static_cast<int32_t>(kNoDictionaryID) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryNameIDMapping table = TableWithIDs(c.ids);
        EXPECT_EQ(table.AddWithFreeId("new"), c.expected);
        int32_t id = -1;
        ASSERT_TRUE(table.FindByName("new", &id));
        EXPECT_EQ(id, c.expected);
        // The new ID goes to the end, whatever its value.
        EXPECT_EQ(table.GetIDs().back(), c.expected);
    }
}

TEST(DictionaryNameIDMapping, LooksUpWholeNamesExactlyAndIDs) {
    DictionaryNameIDMapping table;
    table.Add("User.UD", 3);
    // An empty name is an entry like any other.
    table.Add("", 7);
    int32_t id = -1;
    EXPECT_TRUE(table.FindByName("User.UD", &id));
    EXPECT_EQ(id, 3);
    EXPECT_TRUE(table.FindByName(""));
    EXPECT_FALSE(table.FindByName("user.ud"));
    EXPECT_FALSE(table.FindByName("User"));
    std::string name = "unchanged";
    // A failed lookup must not touch the caller's string.
    EXPECT_FALSE(table.FindByID(4, &name));
    EXPECT_EQ(name, "unchanged");
    EXPECT_TRUE(table.FindByID(3, &name));
    EXPECT_EQ(name, "User.UD");
    EXPECT_EQ(table.GetNames(), (std::vector<std::string>{"User.UD", ""}));
    EXPECT_EQ(table.GetIDs(), (std::vector<int32_t>{3, 7}));
    table.Clear();
    EXPECT_TRUE(table.GetNames().empty());
    EXPECT_TRUE(table.GetIDs().empty());
    // Clearing removes the IDs as well as the names.
    EXPECT_FALSE(table.FindByID(3));
}

} // namespace
