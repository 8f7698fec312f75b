/*
 * Checks ChangeConcerns against a table of watches and changes that covers the filter, the subtree
 * flag, path boundaries and deletions, without a hive or the notifier's thread.
 */
#include "platform/registry/changenotifier.h"

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

TEST(ChangeConcerns, MatchesKeySubtreeAndFilter) {
    constexpr DWORD kName = REG_NOTIFY_CHANGE_NAME;
    constexpr DWORD kLastSet = REG_NOTIFY_CHANGE_LAST_SET;
    // Hive::deleteKey logs a deletion this way: all kind bits together with the subtree flag.
    constexpr DWORD kAll = ~DWORD(0);
    struct Case {
        const char* label;
        ChangeWatch watch;
        RegistryChange change;
        bool concerns;
    };
    // A change reads sequence, path, kinds, subtree; the sequence plays no part in the match.
    const Case cases[] = {
        {"value of the key", {u"A\\B", false, kLastSet}, {1, u"A\\B", kLastSet, false}, true},
        {"kind not watched", {u"A\\B", false, kLastSet}, {1, u"A\\B", kName, false}, false},
        {"subkey without subtree",
         {u"A\\B", false, kLastSet},
         {1, u"A\\B\\C", kLastSet, false},
         false},
        {"subkey with subtree", {u"A\\B", true, kLastSet}, {1, u"A\\B\\C", kLastSet, false}, true},
        {"name that only starts alike",
         {u"A\\B", true, kLastSet},
         {1, u"A\\BC", kLastSet, false},
         false},
        {"parent", {u"A\\B", true, kLastSet}, {1, u"A", kLastSet, false}, false},
        {"key deleted", {u"A\\B", false, kLastSet}, {1, u"A\\B", kAll, true}, true},
        {"deleted with a key above", {u"A\\B\\C", false, kLastSet}, {1, u"A", kAll, true}, true},
        {"key below deleted, no subtree", {u"A", false, kLastSet}, {1, u"A\\B", kAll, true}, false},
        {"root with subtree", {u"", true, kName}, {1, u"X\\Y", kName, false}, true},
    };
    // EXPECT_EQ lets the remaining rows run after a failure, and the label tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(ChangeConcerns(c.watch, c.change), c.concerns) << c.label;
}
