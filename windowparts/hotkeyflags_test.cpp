/*
 * Checks that a stored word yields the right key and modifiers, including words with bits that
 * must not matter.
 */
#include "windowparts/hotkeyflags.h"

#include "platform/desktop/virtualkeys.h"

#include <gtest/gtest.h>

namespace {

TEST(HotKeyFlagsTest, StoredWordToKeyAndModifiers) {
    struct Case {
        DWORD stored;
        UINT virtualKey;
        UINT modifiers;
    };
    // 0x0E51 and 0x0870 carry HOTKEYF_EXT (0x08), which gives no modifier. The upper half of
    // 0xFFFF0741 is cut off by the decoding.
    for (const Case& c : {Case{0x0651, 'Q', MOD_CONTROL | MOD_ALT}, Case{0x0154, 'T', MOD_SHIFT},
                          Case{0x0E51, 'Q', MOD_CONTROL | MOD_ALT}, Case{0x0870, 0x70, 0},
                          Case{0xFFFF0741, 'A', MOD_SHIFT | MOD_CONTROL | MOD_ALT}}) {
        const StoredHotKey key = DecodeHotKey(c.stored);
        EXPECT_EQ(key.virtualKey, c.virtualKey) << std::hex << c.stored;
        EXPECT_EQ(HotKeyFlagsToModifiers(key.flags), c.modifiers) << std::hex << c.stored;
    }
}

} // namespace
