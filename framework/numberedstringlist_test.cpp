/*
 * Runs the list reader over a table of stored layouts in a preference file and compares the whole
 * resulting list.
 */
#include "framework/numberedstringlist.h"

#include "framework/preffile.h"
#include "framework/prefstesting.h"

#include <gtest/gtest.h>

namespace {

class NumberedStringListTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        file_.SetLocation("Varnel", "Tests", "Lists");
    }
    PrefFile file_;
};

} // namespace

TEST_F(NumberedStringListTest, AppendsUpToTheFirstMissingOrNonTextIndex) {
    struct Case {
        const char* label;
        std::vector<int> stored; // indices written as text
        int numberAt;            // index written as REG_DWORD, -1 for none
        std::vector<std::string> expected;
    };
    // In the first case index 3 is stored but not reached, because the reading ends at the missing
    // 2.
    const Case cases[] = {
        {"gap after 1", {0, 1, 3}, -1, {"kept", "Engine0", "Engine1"}},
        {"first missing", {1, 2}, -1, {"kept"}},
        {"number at 1", {0, 2}, 1, {"kept", "Engine0"}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case stored; the file's kept key goes too, and the next access
        // makes it again.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
        for (int index : c.stored)
            file_.SetString("Engine" + std::to_string(index), "Engine" + std::to_string(index));
        if (c.numberAt >= 0)
            file_.SetLong("Engine" + std::to_string(c.numberAt), 1);
        // Starting with an entry shows that reading appends and does not replace.
        std::vector<std::string> list = {"kept"};
        ReadNumberedStringList(file_, "Engine", list);
        EXPECT_EQ(list, c.expected) << c.label;
    }
}
