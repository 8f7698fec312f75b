/*
 * Runs MenuItemLabel over a table of texts, one row for each placing of the marker.
 */
#include "platform/browser/host/toolbarmirror.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuItemLabel, TheMarkersOfKeyboardAccessAreNotShown) {
    // "A(&&)" and "(&)" both keep their brackets: the first holds a literal "&", the second has no
    // key before the ")".
    const struct {
        const char* name;
        std::u16string_view text;
        std::u16string_view label;
    } cases[] = {
        {"key in brackets", u"切り取り(&T)", u"切り取り"},
        {"key in brackets before more", u"コピー(&C)\tCtrl+C", u"コピー\tCtrl+C"},
        {"key in the word", u"&Copy", u"Copy"},
        {"doubled marker", u"Save && close", u"Save & close"},
        {"doubled marker in brackets", u"A(&&)", u"A(&)"},
        {"marker at the end", u"Copy&", u"Copy"},
        {"no marker", u"印刷...", u"印刷..."},
        {"brackets without a key", u"(&)", u"()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuItemLabel(c.text), c.label) << c.name;
}

} // namespace
