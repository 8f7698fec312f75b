/*
 * Checks menu tidying and submenu lookup on menus written as short texts, and the length limit of
 * the tray icon's tip. fill builds a menu from such a text and describe turns a menu back into the
 * same notation, so the expected results read like the input.
 */
#include "windowparts/popupmenus.h"

#include "framework/apptesting.h"
#include "platform/ui/commands.h"
#include "windowparts/trayicons.h"

#include <gtest/gtest.h>

#include <QMenu>

#include <string>

namespace {

// Items written as a text: "-" a separator, "+id" an enabled command,
// "x" a disabled one, "[...]" a submenu of such items.
void fill(QMenu& menu, const std::string& items, size_t& at) {
    // A nested call stops at the closing bracket without consuming it; the caller, which shares
    // the position, steps over it.
    while (at < items.size() && items[at] != ']') {
        const char c = items[at++];
        if (c == ' ')
            continue;
        if (c == '-') {
            menu.addSeparator();
        } else if (c == '[') {
            QMenu* submenu = menu.addMenu("sub");
            fill(*submenu, items, at);
            ++at;
        } else if (c == 'x') {
            menu.addAction("disabled")->setEnabled(false);
        } else if (c == '+') {
            // A number at the end of the text gives npos here: substr then takes the rest, and the
            // position set to npos ends the loop.
            size_t end = items.find_first_not_of("0123456789", at);
            UINT id = UINT(std::stoul(items.substr(at, end - at)));
            at = end;
            SetCommandId(menu.addAction(QString::number(id)), id);
        }
    }
}

std::string describe(const QMenu& menu) {
    std::string text;
    for (QAction* item : menu.actions()) {
        if (!text.empty())
            text += ' ';
        // Submenus are told apart before the enabled state is asked, so a disabled submenu would
        // still be written in brackets.
        if (item->isSeparator())
            text += '-';
        else if (item->menu())
            text += "[" + describe(*item->menu()) + "]";
        else if (!item->isEnabled())
            text += 'x';
        else
            text += "+" + std::to_string(GetCommandId(item));
    }
    return text;
}

struct TidyCase {
    const char* name;
    const char* before;
    const char* after;
};

class RemoveDisabledMenuItemsTest : public testing::TestWithParam<TidyCase> {};

TEST_P(RemoveDisabledMenuItemsTest, KeepsWhatAppliesBetweenSingleSeparators) {
    QMenu menu;
    size_t at = 0;
    fill(menu, GetParam().before, at);
    RemoveDisabledMenuItems(&menu);
    EXPECT_EQ(describe(menu), GetParam().after);
}

// In the third case the disabled item between two separators goes first, which makes the second
// separator a neighbour of the first, so it goes too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveDisabledMenuItemsTest,
    testing::Values(TidyCase{"separators_around_one_item", "- x - +1 -", "+1"},
                    TidyCase{"all_disabled", "x - x", ""},
                    TidyCase{"separators_kept_between_groups", "+1 - x - +2 x", "+1 - +2"},
                    TidyCase{"submenus_are_items", "+1 - [+5] - -", "+1 - [+5]"},
                    TidyCase{"empty", "", ""}),
    [](const testing::TestParamInfo<TidyCase>& info) { return std::string(info.param.name); });

TEST(FindSubMenuByFirstCommandTest, OnlySubmenusWhoseFirstItemMatches) {
    QMenu menu;
    size_t at = 0;
    // The plain item 5200 opens no submenu and the first submenu has 5200 only in second place, so
    // the third submenu is the match. The second one begins with a separator, which is what id 0
    // finds.
    fill(menu, "+5200 [+1 +5200] [- +5200] [+5200 +2]", at);
    QMenu* found = FindSubMenuByFirstCommand(&menu, 5200);
    ASSERT_TRUE(found);
    EXPECT_EQ(describe(*found), "+5200 +2");
    EXPECT_EQ(describe(*FindSubMenuByFirstCommand(&menu, 0)), "- +5200");
    EXPECT_EQ(FindSubMenuByFirstCommand(&menu, 3), nullptr);
    EXPECT_EQ(FindSubMenuByFirstCommand(nullptr, 1), nullptr);
}

TEST(TrayIconTipTest, KeepsTheFirst127Characters) {
    EXPECT_EQ(TrayIconTip(std::string(200, 'x').c_str()), QString(127, QLatin1Char('x')));
    EXPECT_EQ(TrayIconTip("Varnel Ryx Snapra"), "Varnel Ryx Snapra");
    EXPECT_EQ(TrayIconTip(nullptr), "");
}

} // namespace
