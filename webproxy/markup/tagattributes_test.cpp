/*
 * Checks the attribute scan through FindTagAttribute, and ReplaceAttributeValue on what it finds.
 * Each table row is a whole tag; in the first test the results are cut from the tag with the
 * returned offsets, so a wrong offset shows up as wrong text.
 */
#include "webproxy/markup/tagattributes.h"

#include <gtest/gtest.h>

namespace {

struct FindCase {
    const char* name;
    std::u16string tag;
    std::u16string attribute;
    bool found;
    std::u16string value;
    // The text after the attribute.
    std::u16string after;
};

TEST(TagAttributes, FindsAttributesOnlyWhereAttributesStand) {
    for (const FindCase& c : std::initializer_list<FindCase>{
             {"quoted", u"<a href=\"x.html\">", u"HREF", true, u"x.html", u">"},
             {"any case", u"<A hReF='x'>", u"href", true, u"x", u">"},
             {"unquoted", u"<a href=x.html title=t>", u"HREF", true, u"x.html", u" title=t>"},
             {"blanks around =", u"<a href = \"x\" >", u"HREF", true, u"x", u" >"},
             {"inside another value", u"<a title=\"see href=x\" href=\"y\">", u"HREF", true, u"y",
              u">"},
             {"only inside a value", u"<a title='a href=b'>", u"HREF", false, u"", u""},
             {"a name that only starts alike", u"<a hrefx=1 href=2>", u"HREF", true, u"2", u">"},
             {"unterminated quote keeps the >", u"<a title=\"x>", u"TITLE", true, u"x", u">"},
             {"no value", u"<input disabled value=1>", u"DISABLED", true, u"", u" value=1>"},
             {"self-closing", u"<img src=\"a\"/>", u"SRC", true, u"a", u"/>"},
             {"not in an atomic element's content",
              u"<script src=\"a.js\">if (a > b) x = \"<a href=q>\";", u"HREF", false, u"", u""},
             {"the atomic element's own", u"<script src=\"a.js\">x = \"<a src=q>\";", u"SRC", true,
              u"a.js", u">x = \"<a src=q>\";"},
             {"end tag has none", u"</a href=x>", u"HREF", false, u"", u""},
         }) {
        auto found = FindTagAttribute(c.tag, c.attribute);
        ASSERT_EQ(found.has_value(), c.found) << c.name;
        // Rows that expect nothing end here; their value and after are not compared.
        if (!found)
            continue;
        EXPECT_EQ(found->Value(c.tag), c.value) << c.name;
        // Checks `end`: it lies past a closing quote but not past blanks, so the row with blanks
        // around "=" leaves a blank and the ">".
        EXPECT_EQ(c.tag.substr(found->end), c.after) << c.name;
    }
}

TEST(TagAttributes, ReplacedValuesStayInQuotes) {
    struct Case {
        std::u16string tag;
        std::u16string replaced;
    };
    // One row for each way a value can be quoted: double, single, not at all, and opened but never
    // closed. A quote in use is kept; an unquoted value gets double ones.
    for (const Case& c : std::initializer_list<Case>{
             {u"<a href=\"old\">", u"<a href=\"new &amp; more\">"},
             {u"<a href='old'>", u"<a href='new &amp; more'>"},
             {u"<a href=old>", u"<a href=\"new &amp; more\">"},
             {u"<a href=\"old>", u"<a href=\"new &amp; more\">"},
         }) {
        auto href = FindTagAttribute(c.tag, u"HREF");
        ASSERT_TRUE(href);
        // The value goes in as given: its &amp; is not escaped a second time.
        EXPECT_EQ(ReplaceAttributeValue(c.tag, *href, u"new &amp; more"), c.replaced);
    }
}

} // namespace
