/*
 * Checks that ids and commands agree in both directions: BarCommandOf is given ids directly, and
 * menus built from sample input are read back through MenuItems. The menu tests also pass the ids
 * they read to BarCommandOf, which ties the builders to the decoding. Each menu test destroys the
 * menu it received.
 */
#include "browser/bar/barcommands.h"

#include "platform/browser/commandtarget.h"

#include <gtest/gtest.h>

namespace {

TEST(BarCommands, EachIdRunsItsOwnCommand) {
    struct Case {
        UINT id;
        BarCommandKind kind;
        size_t index;
    };
    // The ids are literals, so renumbering a constant in the header fails here. The table takes
    // the ends of both ranges and their neighbours: 0x8066 - 0x8006 gives index 96, and 124 lies
    // past the sixteenth size although it is below ID_BAR_TEXTSIZE_LAST.
    const Case cases[] = {
        {0x8000, BarCommandKind::Copy, 0},
        {0x8001, BarCommandKind::Paste, 0},
        {0x8002, BarCommandKind::Cut, 0},
        {0x8003, BarCommandKind::Print, 0},
        {0x8004, BarCommandKind::PrintPreview, 0},
        {0x8005, BarCommandKind::AltWords, 0},
        {0x8006, BarCommandKind::Alternative, 0},
        {0x8066, BarCommandKind::Alternative, 96},
        {0x8067, BarCommandKind::None, 0},
        {0x8068, BarCommandKind::None, 0}, // the dictionary bar is not offered
        {0x8069, BarCommandKind::Settings, 0},
        {107, BarCommandKind::None, 0},
        {108, BarCommandKind::TextSize, 0},
        {123, BarCommandKind::TextSize, 15},
        {124, BarCommandKind::None, 0},
        {199, BarCommandKind::None, 0},
        {0, BarCommandKind::None, 0},
    };
    for (const Case& c : cases) {
        const BarCommand command = BarCommandOf(c.id);
        EXPECT_EQ(command.kind, c.kind) << std::hex << c.id;
        EXPECT_EQ(command.index, c.index) << std::hex << c.id;
    }
}

TEST(BarCommands, ALongListOfAlternativesStopsBeforeTheBarsCommands) {
    std::vector<std::u16string> alternatives;
    // 120 texts exceed the 97 ids reserved for alternatives, so the last 23 must be dropped.
    for (int i = 0; i < 120; ++i)
        alternatives.push_back(u"w" + std::u16string(1, char16_t(u'0' + i % 10)));
    HMENU menu = BarAlternativesMenu(alternatives);
    const std::vector<MenuItemView> items = MenuItems(menu);
    ASSERT_EQ(items.size(), kMaxAlternatives);
    EXPECT_EQ(items.front().id, ID_BAR_ALTWORD_FIRST);
    EXPECT_EQ(items.back().id, ID_BAR_ALTWORD_LAST);
    for (const MenuItemView& item : items)
        EXPECT_EQ(BarCommandOf(item.id).kind, BarCommandKind::Alternative);
    DestroyMenu(menu);
}

TEST(BarCommands, TheContextMenuShowsWhatThePageCanDoAndTheTextSizes) {
    // Two fields keep their defaults: the empty cut must leave its item out, while a printPreview
    // of 0 must still show its item, but grey.
    BarMenuStatus status;
    status.copy = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
    status.paste = OLECMDF_SUPPORTED; // nothing to paste into: grey
    status.print = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
    HMENU menu = BarContextMenu(status, 20);
    const std::vector<MenuItemView> items = MenuItems(menu);
    std::vector<UINT> ids;
    // Separators are entered as 0 so that their places are compared too.
    for (const MenuItemView& item : items)
        ids.push_back(item.separator ? 0 : item.id);
    // No cut: the page cannot tell of it.
    EXPECT_EQ(ids, (std::vector<UINT>{ID_BAR_COPY, ID_BAR_PASTE, 0, ID_BAR_PRINT,
                                      ID_BAR_PRINTPREVIEW, 0, items[6].id, ID_BAR_SETTINGS}));
    EXPECT_FALSE(items[0].grayed);
    EXPECT_TRUE(items[1].grayed);
    EXPECT_TRUE(items[4].grayed) << "print preview the page did not offer";
    EXPECT_FALSE(items[7].grayed);
    // Position 6 follows two clipboard items, a separator, two print items and a second separator.
    const std::vector<MenuItemView>& sizes = items[6].items;
    ASSERT_EQ(sizes.size(), kBarTextSizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(BarCommandOf(sizes[i].id).kind, BarCommandKind::TextSize);
        EXPECT_EQ(sizes[i].checked, kBarTextSizes[i] == 20) << i;
    }
    EXPECT_EQ(sizes.front().text, u" 8 ");
    DestroyMenu(menu);
}

} // namespace
