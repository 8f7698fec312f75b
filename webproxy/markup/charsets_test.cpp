/*
 * Table-driven tests for the two lookups between charset names and code pages, and for the parsing
 * that finds a charset in a Content-Type text, in the META elements of a page, or among the
 * attributes of a tag. Each test walks an array of cases and names the current row through
 * SCOPED_TRACE. Where a function answers through an output argument, that argument is primed with
 * a sentinel first, so that a row can tell a value written as 0 from one left alone.
 */
#include "webproxy/markup/charsetdeclaration.h"
#include "webproxy/markup/charsettable.h"

#include <gtest/gtest.h>

namespace {

// No row of the charset table has this code page, so finding it after a call proves that the
// argument was not written.
constexpr UINT kUntouched = 4242;

// The lookup writes its result even when it fails, so unknown names expect 0 and not kUntouched.
// Case is ignored, but nothing else is forgiven: "utf8" without its dash and "shift_jis " with a
// trailing blank are both unknown.
TEST(CharsetNames, NamesToCodePages) {
    struct Case {
        const char* name;
        bool known;
        UINT codePage;
    };
    const Case cases[] = {
        {"UTF-8", true, 65001},       {"utf-8", true, 65001},
        {"Shift_JIS", true, 932},     {"x-sjis", true, 932},
        {"euc-jp", true, 51932},      {"EUC-JP", true, 51932},
        {"iso-2022-jp", true, 50220}, {"csISO2022JP", true, 50221},
        {"windows 1257", true, 1257}, {"windows-1257", true, 1257},
        {"iso-ir-138", true, 1255},   {"iso-8859-8 visual", true, 28598},
        {"US-ASCII", true, 1252},     {"iso-8859-1", true, 1252},
        {"koi8-r", true, 20866},      {"utf8", false, 0},
        {"iso-2022-jp-2", false, 0},  {"", false, 0},
        {"shift_jis ", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT codePage = kUntouched;
        EXPECT_EQ(CharsetNameToCodePage(c.name, codePage), c.known);
        EXPECT_EQ(codePage, c.codePage);
    }
}

// The expected names are the first in sort order among those of a code page, not the most usual
// ones: "1252" comes before "ansi_x3.4-1968", and "windows 1257" before "windows-1257" because a
// blank sorts before a dash. Adding a name to the table can therefore change a row here.
TEST(CharsetNames, CodePagesToNames) {
    struct Case {
        UINT codePage;
        const char16_t* name; // null: none
    };
    const Case cases[] = {
        {65001, u"utf-8"},
        {874, u"iso-8859-11"},
        {1252, u"1252"},
        {932, u"csshiftjis"},
        {51932, u"cseucpkdfmtjapanese"},
        {1257, u"windows 1257"},
        {50222, nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        std::u16string name = u"untouched";
        EXPECT_EQ(CodePageToCharsetName(c.codePage, name), c.name != nullptr);
        // A code page without a name must leave the caller's string as it was.
        EXPECT_EQ(name, c.name ? c.name : u"untouched");
    }
}

TEST(CharsetDeclarations, CharsetParameters) {
    struct Case {
        const char* text;
        bool known;
        UINT codePage;
    };
    // The name ends at a semicolon or a tab as well as at the end of the text. An empty name after
    // "charset=" counts as an unknown one and gives 0, while a text without the parameter leaves
    // the sentinel.
    const Case cases[] = {
        {"text/html; charset=EUC-JP", true, 51932},
        {"text/html;charset=euc-jp", true, 51932},
        {"text/html; charset=euc-jp; level=1", true, 51932},
        {"text/html; Charset=Shift_JIS", true, 932},
        {"text/html; charset=\"shift_jis\"", true, 932},
        {"text/html; charset='UTF-8'", true, 65001},
        {"text/html; charset=utf-8\t", true, 65001},
        {"text/html; charset=bogus", false, 0},
        {"text/html; charset=", false, 0},
        {"text/html", false, kUntouched},
        {"", false, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UINT codePage = kUntouched;
        EXPECT_EQ(ParseCharsetParameter(c.text, codePage), c.known);
        EXPECT_EQ(codePage, c.codePage);
    }
}

TEST(CharsetDeclarations, MetaElements) {
    struct Case {
        const char* name;
        std::string page;
        bool found;
        UINT codePage;
        size_t scanEnd; // when not found; kWhole: the page's length
    };
    // Stands for the page's length, which a row cannot easily state; the comparison at the end of
    // the test puts in the real size.
    constexpr size_t kWhole = size_t(-1);
    const std::string httpEquiv =
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=shift_jis\">";
    // The short HTTP-EQUIV tag expects the sentinel and not 0, so its CHARSET=x is never looked
    // up. An unknown charset does write 0, yet the search goes on to a later META. In the page
    // that ends inside a tag, "<html><head>" takes 12 characters, so the unfinished "<" is at
    // position 12.
    const Case cases[] = {
        {"after the head start tag", "<html><head>" + httpEquiv + "<title>", true, 932, 0},
        {"unquoted", "<meta http-equiv=content-type content=text/html;charset=euc-jp>", true, 51932,
         0},
        {"in apostrophes", "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>",
         true, 65001, 0},
        {"a charset attribute", "<head><meta charset=\"utf-8\"><title>", true, 65001, 0},
        {"a charset attribute without quotes", "<META CHARSET=Shift_JIS>", true, 932, 0},
        {"51 characters or fewer", "<META HTTP-EQUIV=Content-Type CONTENT=\"CHARSET=x\">", false,
         kUntouched, kWhole},
        {"another http-equiv", "<meta http-equiv=\"refresh\" content=\"5; charset=utf-8 url=x\">",
         false, kUntouched, kWhole},
        {"an unknown charset",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=klingon\">", false, 0,
         kWhole},
        {"an unknown one, then a known one",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=klingon\">" + httpEquiv,
         true, 932, 0},
        {"no tag at all", "plain text", false, kUntouched, kWhole},
        {"ends inside a tag", "<html><head><meta http-eq", false, kUntouched, 12},
        {"a tag that is not META",
         "<metal http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">", true, 65001,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT codePage = kUntouched;
        // A successful search must not touch scanEnd, so found rows expect this 999 again.
        size_t scanEnd = 999;
        EXPECT_EQ(FindMetaCharset(c.page, scanEnd, codePage), c.found);
        EXPECT_EQ(codePage, c.codePage);
        EXPECT_EQ(scanEnd, c.found ? 999 : c.scanEnd == kWhole ? c.page.size() : c.scanEnd);
    }
}

TEST(CharsetDeclarations, TagAttributes) {
    struct Case {
        const char* tag;
        const char* name;
        std::map<std::string, std::string> attributes;
    };
    // Blanks around "=" are dropped, so "A = 1" gives "1". An unclosed quote takes the rest of the
    // text, the ">" included. A second word without "=" becomes the value of the word before it,
    // as in "name value".
    const Case cases[] = {
        {"<meta http-equiv=\"Content-Type\" content='a b'>",
         "META",
         {{"HTTP-EQUIV", "\"Content-Type\""}, {"CONTENT", "'a b'"}}},
        {"  <Meta  A = 1  b=\"unclosed>", "META", {{"A", "1"}, {"B", "\"unclosed>"}}},
        {"<meta a=1 A=2>", "META", {{"A", "1"}}},
        {"<meta content>", "META", {{"CONTENT", ""}}},
        {"<meta name value>", "META", {{"NAME", "value"}}},
        {"<meta>", "META>", {}},
        {"<meta a= >", "META", {{"A", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const TagAttributes parsed = ParseTagAttributes(c.tag);
        EXPECT_EQ(parsed.name, c.name);
        EXPECT_EQ(parsed.attributes, c.attributes);
    }
}

} // namespace
