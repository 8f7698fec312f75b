/*
 * Checks the keeper against a table of pages with their expected output. Each page goes through
 * once whole and then again in random pieces, which must give the same result, so state lost
 * between two calls shows up as a difference. A last test overfills the held text to check the
 * bound.
 */
#include "webproxy/markup/optionvaluekeeper.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// One page and what must come out of it; `name` is printed when the check fails.
struct KeeperCase {
    const char* name;
    std::u16string page;
    // The output of `Take` and `Finish` joined, so a case does not say when a character comes out,
    // only that it does and in which order.
    std::u16string kept;
};

// Where both pages are the same, no value may be put in. Where they differ, the value stands right
// after the tag's name, before the attributes the tag already had. Cases without a closing tag
// depend on `Finish`.
const KeeperCase kCases[] = {
    {"choices ended by the next and by the list's end",
     u"<select name=size><option>small dog<option selected>big dog</select>",
     u"<select name=size><option value=\"small dog\">small dog<option value=\"big dog\" "
     u"selected>big dog</select>"},
    {"a choice ended by its end tag, white space collapsed", u"<OPTION>\n  small\t dog \n</OPTION>",
     u"<OPTION value=\"small dog\">\n  small\t dog \n</OPTION>"},
    {"a choice with a value of its own", u"<option value=\"s\">small dog</option>",
     u"<option value=\"s\">small dog</option>"},
    {"a value in capitals", u"<option VALUE=s>small dog</option>",
     u"<option VALUE=s>small dog</option>"},
    {"an attribute that only ends in value", u"<option data-value=s>dog</option>",
     u"<option value=\"dog\" data-value=s>dog</option>"},
    {"a quote and references in the text", u"<option>\"a\" &amp; b</option>",
     u"<option value=\"&quot;a&quot; &amp; b\">\"a\" &amp; b</option>"},
    {"a '<' of text", u"<option>1 < 2</option>", u"<option value=\"1 < 2\">1 < 2</option>"},
    {"a '>' in a quoted attribute", u"<option title=\"a>b\">dog</option>",
     u"<option value=\"dog\" title=\"a>b\">dog</option>"},
    {"ended by an optgroup and an hr", u"<option>a<optgroup label=x><option>b<hr>",
     u"<option value=\"a\">a<optgroup label=x><option value=\"b\">b<hr>"},
    {"ended by the page's end", u"<option>dog", u"<option value=\"dog\">dog"},
    {"an empty choice", u"<option></option><option> </select>",
     u"<option></option><option> </select>"},
    {"other markup in the text", u"<option>a <b>dog</b></option>",
     u"<option>a <b>dog</b></option>"},
    {"a comment in the text", u"<option>a<!-- x -->b</option>", u"<option>a<!-- x -->b</option>"},
    {"a self-closed choice", u"<option/>dog</option>", u"<option value=\"dog\"/>dog</option>"},
    {"an end tag of a choice alone", u"</option>dog</option>", u"</option>dog</option>"},
    {"names that only begin like it", u"<options>a</option><optionx>b</select>",
     u"<options>a</option><optionx>b</select>"},
    {"a choice in a comment", u"<!-- <option>dog</option> --><option>cat</option>",
     u"<!-- <option>dog</option> --><option value=\"cat\">cat</option>"},
    {"comments that end at once", u"<!--><option>a</option><!---><option>b</option>",
     u"<!--><option value=\"a\">a</option><!---><option value=\"b\">b</option>"},
    {"a comment ended by '--!>'", u"<!-- x --!><option>a</option>",
     u"<!-- x --!><option value=\"a\">a</option>"},
    {"a choice in a script", u"<script>s=\"<option>dog</option>\"</script ><option>cat</option>",
     u"<script>s=\"<option>dog</option>\"</script ><option value=\"cat\">cat</option>"},
    {"a script that does not end where its name goes on",
     u"<SCRIPT>a</scripts><option>dog</option></SCRIPT><option>cat</option>",
     u"<SCRIPT>a</scripts><option>dog</option></SCRIPT><option value=\"cat\">cat</option>"},
    {"a choice in a textarea", u"<textarea><option>dog</option></textarea>",
     u"<textarea><option>dog</option></textarea>"},
    {"a choice after plaintext", u"<plaintext><option>dog</option>",
     u"<plaintext><option>dog</option>"},
    {"a choice in a declaration", u"<!x <option>dog</option>><?y <option>a>",
     u"<!x <option>dog</option>><?y <option>a>"},
    {"a tag left open", u"<option title=\"dog", u"<option title=\"dog"},
    {"a choice whose text breaks off in a tag", u"<option>dog<b", u"<option>dog<b"},
    {"a choice whose text ends in '<'", u"<option>dog<", u"<option value=\"dog<\">dog<"},
};

std::u16string keptWhole(const std::u16string& page) {
    OptionValueKeeper keeper;
    // Taken in a statement of its own, since the order of two calls within one expression is not
    // fixed and `Finish` has to come last.
    std::u16string kept = keeper.Take(page);
    return kept + keeper.Finish();
}

TEST(OptionValueKeeper, ChoicesWithoutAValueKeepTheirText) {
    for (const KeeperCase& c : kCases)
        EXPECT_EQ(keptWhole(c.page), c.kept) << c.name;
}

TEST(OptionValueKeeper, PiecesOfAnyLengthGiveTheSamePage) {
    // The fixed seed gives the same pieces on every run, so a failure can be repeated.
    std::mt19937 random(76);
    for (const KeeperCase& c : kCases) {
        // A bound of 1 cuts between all characters, 3 gives pieces of 1 to 3, and the page's size
        // allows any length up to the whole page.
        for (size_t most : {size_t(1), size_t(3), c.page.size()}) {
            OptionValueKeeper keeper;
            std::u16string kept;
            for (size_t at = 0; at < c.page.size();) {
                // The remainder is added to 1, so a piece is never empty and the loop moves on;
                // `min` keeps the last piece within the page.
                const size_t length = std::min(c.page.size() - at, 1 + random() % most);
                kept += keeper.Take(std::u16string_view(c.page).substr(at, length));
                at += length;
            }
            EXPECT_EQ(kept + keeper.Finish(), c.kept) << c.name << " in pieces of " << most;
        }
    }
}

TEST(OptionValueKeeper, WhatIsHeldStaysBounded) {
    // As long as the bound itself, so that together with the 8 characters of "<option>" it goes
    // over.
    const std::u16string text(OptionValueKeeper::kMostHeld, u'a');
    OptionValueKeeper keeper;
    std::u16string kept = keeper.Take(u"<option>");
    // The tag is complete but has no value, so it waits for its text.
    EXPECT_EQ(kept, u"");
    kept += keeper.Take(text);
    // At 16385 held characters, the tag and 16377 of the text, all is released without a value;
    // the 7 left over then pass directly.
    EXPECT_EQ(kept, u"<option>" + text.substr(0, kept.size() - 8));
    EXPECT_GT(kept.size(), text.size() / 2);
    // The choice was given up when the bound was passed, so its end tag no longer brings a value.
    kept += keeper.Take(u"</option>") + keeper.Finish();
    EXPECT_EQ(kept, u"<option>" + text + u"</option>");
}

} // namespace
