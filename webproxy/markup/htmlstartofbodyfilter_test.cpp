/*
 * Runs small pages through a tokenizer and the filter and compares the whole text that comes out.
 * The rewrite helper builds a new chain and filter for each page, because the filter keeps state
 * from the first token to the last. Each test starts from the default texts and clears or replaces
 * those it does not want to see, so that one kind of rewriting shows at a time. The expected
 * strings pin exact newlines and quotes, so a change in how tokens are queued shows up here.
 */
#include "webproxy/markup/htmlstartofbodyfilter.h"

#include "webproxy/markup/chaintesting.h"
#include "webproxy/server/localhostname.h"

#include <gtest/gtest.h>

namespace {

// The defaults switch on the BASE, the header and the anchor rewriting, while the default form
// leaves links alone.
struct Texts {
    std::u16string header = u"<SCRIPT>bar()</SCRIPT>";
    std::u16string page = u"http://h.test/dir/page.html";
    std::u16string proxy = u"http://127.0.0.1:8080/TranslatePage|h.test/dir/page.html";
    PageForm form;
};

// The splits say where the page's text is cut before it reaches the tokenizer; left empty, no cuts
// are asked for.
std::u16string rewrite(const std::u16string& page, const Texts& texts,
                       std::vector<size_t> splits = {}) {
    ChainOnText chain(page, std::move(splits));
    HTMLStartOfBodyFilter filter(chain.tokenizer.get(), &chain.scheme, &chain.ids, &chain.store);
    filter.SetHeaderHTML(texts.header);
    filter.SetPageURL(texts.page);
    filter.SetProxyURL(texts.proxy);
    filter.SetLinkForm(texts.form);
    return chain.Output(filter);
}

// The newlines at both ends are the separate tokens insertBase puts around the element.
const std::u16string kBase = u"\n<BASE href=\"http://h.test/dir/page.html\">\n";
// Inserted before a closing HEAD tag; before any other tag its first line
// end comes before the BASE.
const std::u16string kHeader = u"\n<SCRIPT>bar()</SCRIPT>\n";

struct Case {
    const char* name;
    std::u16string page;
    std::u16string rewritten;
};

// The cases differ in what has been held when the body starts. With a TITLE held, BASE goes before
// it and the header after it. With nothing held, as for "Hello <p>", the header's first newline
// has already gone out when the BASE is written, which gives the two line ends in a row. A TITLE
// left open has the header moved in front of it, and a page that ends inside its head gets neither
// insertion.
TEST(HTMLStartOfBodyFilter, PutsTheBaseInTheHeadAndTheHeaderAtTheStartOfTheBody) {
    for (const Case& c : std::initializer_list<Case>{
             {"head and body", u"<html><head><title>T</title></head><body>x</body></html>",
              u"<html><head>" + kBase + u"<title>T</title>" + kHeader +
                  u"</head><body>x</body></html>"},
             {"declaration and comment first", u"<!DOCTYPE html><!-- c --><html><p>x</p></html>",
              u"<!DOCTYPE html><!-- c --><html>\n" + kBase +
                  u"<SCRIPT>bar()</SCRIPT>\n<p>x</p></html>"},
             {"text before any tag", u"Hello <p>x</p>",
              u"Hello \n" + kBase + u"<SCRIPT>bar()</SCRIPT>\n<p>x</p>"},
             {"no start of a body", u"<html><head><title>T</title>",
              u"<html><head><title>T</title>"},
             {"body without head", u"<body><p>x</p></body>",
              u"\n" + kBase + u"<SCRIPT>bar()</SCRIPT>\n<body><p>x</p></body>"},
             {"a title left open", u"<html><head><title>T<p>x",
              u"<html><head>" + kBase + u"\n<SCRIPT>bar()</SCRIPT>\n<title>T<p>x"},
             {"frameset", u"<html><frameset><frame src=a></frameset></html>",
              u"<html>\n" + kBase +
                  u"<SCRIPT>bar()</SCRIPT>\n<frameset><frame src=a></frameset></html>"},
         }) {
        EXPECT_EQ(rewrite(c.page, Texts()), c.rewritten) << c.name;
        // Wherever the page's text is cut, the same page comes out.
        EXPECT_EQ(rewrite(c.page, Texts(), {1}), c.rewritten) << c.name << ", a character a time";
    }
}

// Three outcomes of rewriteBase. An HREF of the page's own leaves the BASE and the later "#t"
// anchor as they were; a missing one is filled in, which also turns on the anchor rewriting; and
// in "<BASE>" the name ends at the closing bracket, so the attribute goes right before it.
TEST(HTMLStartOfBodyFilter, APageBaseIsKeptOrCompleted) {
    Texts texts;
    // Without a header the output differs from the page only by what happens to BASE and anchors.
    texts.header.clear();
    for (const Case& c : std::initializer_list<Case>{
             {"with its own address",
              u"<head><base href=\"http://o.test/x/\"></head><a href=\"#t\">t</a>",
              u"<head><base href=\"http://o.test/x/\"></head><a href=\"#t\">t</a>"},
             {"without an address", u"<head><BASE target=_top></head><a href=#t>t</a>",
              u"<head><BASE HREF=\"http://h.test/dir/page.html\" target=_top></head>"
              u"<a href=\"http://127.0.0.1:8080/TranslatePage|h.test/dir/page.html#t\">t</a>"},
             {"with nothing at all", u"<head><BASE></head>",
              u"<head><BASE HREF=\"http://h.test/dir/page.html\"></head>"},
         })
        EXPECT_EQ(rewrite(c.page, texts), c.rewritten) << c.name;
}

TEST(HTMLStartOfBodyFilter, InPageAnchorsStayOnThePageAfterItsOwnBase) {
    Texts texts;
    texts.header.clear();
    // The quote and the ampersand must come out as &quot; and &amp;, or the quote would end the
    // HREF early.
    texts.proxy = u"http://127.0.0.1:8080/f|TranslatePage|h.test/a\"b&c";
    // The unquoted #x comes back in double quotes, and "y.html#z" is left alone because its '#' is
    // not the first character.
    EXPECT_EQ(
        rewrite(u"<body><a href=\"#top\">t</a><a href=#x>x</a><a href=\"y.html#z\">y</a>", texts),
        kBase + u"<body><a href=\"http://127.0.0.1:8080/f|TranslatePage|h.test/a&quot;b&amp;c"
                u"#top\">t</a><a href=\"http://127.0.0.1:8080/f|TranslatePage|h.test/a&quot;b&amp;"
                u"c#x\">x</a><a href=\"y.html#z\">y</a>");
    // With no proxy address there is nothing to put before the fragment, so the anchor stays
    // although the BASE is still inserted.
    texts.proxy.clear();
    EXPECT_EQ(rewrite(u"<body><a href=\"#top\">t</a>", texts),
              kBase + u"<body><a href=\"#top\">t</a>");
}

TEST(HTMLStartOfBodyFilter, WhatThePageAddressBringsIsEscaped) {
    Texts texts;
    texts.header.clear();
    texts.page = u"h.test/\"><script>x()</script>";
    EXPECT_EQ(
        rewrite(u"<p>x</p>", texts),
        u"\n<BASE href=\"http://h.test/&quot;&gt;&lt;script&gt;x()&lt;/script&gt;\">\n<p>x</p>");
}

TEST(HTMLStartOfBodyFilter, AbsoluteLinksStayInThePagesForm) {
    Texts texts;
    texts.header.clear();
    // An empty page address keeps the filter from adding a BASE, so the only changes left are
    // those to the link attributes.
    texts.page.clear();
    texts.form = PageForm("TranslatePage|", 8080);
    // Builds the expected address: the local name for the prefix and host, the form's port 8080,
    // then the path. The name is widened character by character, which suits plain ASCII.
    const auto inForm = [](const std::string& host, const std::u16string& path) {
        const std::string name = LocalhostNameOf("TranslatePage|" + host);
        return u"http://" + std::u16string(name.begin(), name.end()) + u":8080" + path;
    };
    struct Link {
        const char* name;
        std::u16string tag;
        std::u16string rewritten;
    };
    // Besides the choice of addresses, the cases fix how values are written back. Single quotes
    // stay, an unquoted action gains double quotes, "&amp;" survives decoding and escaping, and an
    // address without a path gains "/". IMG is not among the elements LinkAttributeOf knows, so
    // its SRC stays.
    for (const Link& c : std::initializer_list<Link>{
             {"relative stays", u"<a href=\"sub/p.html\">", u"<a href=\"sub/p.html\">"},
             {"root-relative stays", u"<frame src=/a.htm>", u"<frame src=/a.htm>"},
             {"absolute", u"<frame src='http://o.test/x?a=1&amp;b=2'>",
              u"<frame src='" + inForm("o.test", u"/x?a=1&amp;b=2") + u"'>"},
             {"another port", u"<iframe src=\"http://o.test:8000\">",
              u"<iframe src=\"" + inForm("o.test:8000", u"/") + u"\">"},
             {"private fields replaced", u"<a href=\"http://UnTranslated|o.test/x\">",
              u"<a href=\"" + inForm("o.test", u"/x") + u"\">"},
             {"without a scheme", u"<area href=\"//o.test/x\">",
              u"<area href=\"" + inForm("o.test", u"/x") + u"\">"},
             {"a form's action", u"<form method=post action=HTTP://o.test/post>",
              u"<form method=post action=\"" + inForm("o.test", u"/post") + u"\">"},
             {"the page's own base", u"<base href=\"http://o.test/y/\">",
              u"<base href=\"" + inForm("o.test", u"/y/") + u"\">"},
             {"another scheme", u"<a href=\"https://o.test/x\">", u"<a href=\"https://o.test/x\">"},
             {"script", u"<a href=javascript:void(0)>", u"<a href=javascript:void(0)>"},
             {"an image", u"<img src=\"http://o.test/i.png\">",
              u"<img src=\"http://o.test/i.png\">"},
         }) {
        // The leading BODY tag starts the body first, so each link is handled as body content and
        // not as part of a held head.
        EXPECT_EQ(rewrite(u"<body>" + c.tag, texts), u"<body>" + c.rewritten) << c.name;
    }
    // A browser that sends private fields gets them in front of the host.
    texts.form = PageForm("TranslatePage|", 0);
    // Port 0 gives the other kind of address, where the prefix stands before the host itself and
    // no local name is used.
    EXPECT_EQ(rewrite(u"<body><a href=http://o.test/x>", texts),
              u"<body><a href=\"http://TranslatePage|o.test/x\">");
    // A page shown at its own address keeps its links.
    texts.form = PageForm();
    // The missing quotes in the result matter: the original token was passed on, not a rebuilt
    // one.
    EXPECT_EQ(rewrite(u"<body><a href=http://o.test/x>", texts), u"<body><a href=http://o.test/x>");
}

} // namespace
