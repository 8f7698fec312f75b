#include "webproxy/markup/htmlstartofbodyfilter.h"

#include "webproxy/markup/chaintesting.h"
#include "webproxy/markup/encodeprivateurlfield.h"

#include <gtest/gtest.h>

namespace {

struct Texts {
    std::u16string header = u"<SCRIPT>bar()</SCRIPT>";
    std::u16string page = u"http://h.test/dir/page.html";
    std::u16string proxy = u"http://127.0.0.1:8080/TranslatePage|h.test/dir/page.html";
    std::u16string linkPrefix;
    std::u16string command;
};

std::u16string rewrite(const std::u16string& page, const Texts& texts,
                       std::vector<size_t> splits = {}) {
    ChainOnText chain(page, std::move(splits));
    HTMLStartOfBodyFilter filter(chain.tokenizer.get(), &chain.scheme, &chain.ids, &chain.store);
    filter.SetHeaderHTML(texts.header);
    filter.SetPageURL(texts.page);
    filter.SetProxyURL(texts.proxy);
    filter.SetLinkPrefix(texts.linkPrefix);
    filter.SetCommandField(texts.command);
    return chain.Output(filter);
}

const std::u16string kBase = u"\n<BASE href=\"http://h.test/dir/page.html\">\n";
// Inserted before a closing HEAD tag; before any other tag its first line
// end comes before the BASE.
const std::u16string kHeader = u"\n<SCRIPT>bar()</SCRIPT>\n";

struct Case {
    const char* name;
    std::u16string page;
    std::u16string rewritten;
};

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
             {"frameset", u"<html><frameset><frame src=a></frameset></html>",
              u"<html>\n" + kBase +
                  u"<SCRIPT>bar()</SCRIPT>\n<frameset><frame src=a></frameset></html>"},
         }) {
        EXPECT_EQ(rewrite(c.page, Texts()), c.rewritten) << c.name;
        // Wherever the page's text is cut, the same page comes out.
        EXPECT_EQ(rewrite(c.page, Texts(), {1}), c.rewritten) << c.name << ", a character a time";
    }
}

TEST(HTMLStartOfBodyFilter, APageBaseIsKeptOrCompleted) {
    Texts texts;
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
    texts.proxy = u"http://127.0.0.1:8080/f|TranslatePage|h.test/a\"b&c";
    EXPECT_EQ(
        rewrite(u"<body><a href=\"#top\">t</a><a href=#x>x</a><a href=\"y.html#z\">y</a>", texts),
        kBase + u"<body><a href=\"http://127.0.0.1:8080/f|TranslatePage|h.test/a&quot;b&amp;c"
                u"#top\">t</a><a href=\"http://127.0.0.1:8080/f|TranslatePage|h.test/a&quot;b&amp;"
                u"c#x\">x</a><a href=\"y.html#z\">y</a>");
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

TEST(HTMLStartOfBodyFilter, FramesGoThroughTheProxyWithTheCommand) {
    Texts texts;
    texts.header.clear();
    texts.page = u"http://h.test:8000/dir/page.html";
    texts.linkPrefix = u"f|";
    texts.command = u"TranslatePage|";
    const std::u16string base = u"\n<BASE href=\"http://h.test:8000/dir/page.html\">\n";
    struct Frame {
        const char* name;
        std::u16string tag;
        std::u16string rewritten;
    };
    for (const Frame& c : std::initializer_list<Frame>{
             {"relative", u"<iframe src=\"sub/frame.html\">",
              u"<iframe src=\"http://f|TranslatePage|h.test:8000/dir/sub/frame.html\">"},
             {"root-relative", u"<frame src=/a.htm>",
              u"<frame src=\"http://f|TranslatePage|h.test:8000/a.htm\">"},
             {"absolute", u"<frame src='http://o.test/x?a=1&amp;b=2'>",
              u"<frame src='http://f|TranslatePage|o.test/x?a=1&amp;b=2'>"},
             {"absolute with private fields", u"<frame src=\"http://UnTranslated|o.test/x\">",
              u"<frame src=\"http://f|TranslatePage|o.test/x\">"},
             {"without a scheme", u"<iframe src=\"//o.test/x\">",
              u"<iframe src=\"http://f|TranslatePage|o.test/x\">"},
             {"another scheme", u"<iframe src=\"https://o.test/x\">",
              u"<iframe src=\"https://o.test/x\">"},
             {"script", u"<iframe src=javascript:void(0)>", u"<iframe src=javascript:void(0)>"},
             {"empty", u"<iframe src=\"\">", u"<iframe src=\"\">"},
             {"a quote in an unquoted value", u"<frame src=a\"b>",
              u"<frame src=\"http://f|TranslatePage|h.test:8000/dir/a&quot;b\">"},
         }) {
        EXPECT_EQ(rewrite(u"<frameset>" + c.tag, texts), base + u"<frameset>" + c.rewritten)
            << c.name;
    }
    // The page's own BASE moves where the frames after it are taken from.
    EXPECT_EQ(rewrite(u"<frame src=a.htm><base href=\"http://b.test/y/\"><frame src=b.htm>", texts),
              base + u"<frame src=\"http://f|TranslatePage|h.test:8000/dir/a.htm\">"
                     u"<base href=\"http://b.test/y/\">"
                     u"<frame src=\"http://f|TranslatePage|b.test/y/b.htm\">");
    // Without a command text frames stay where they are.
    texts.linkPrefix.clear();
    texts.command.clear();
    EXPECT_EQ(rewrite(u"<frameset><frame src=a.html>", texts),
              base + u"<frameset><frame src=a.html>");
}

TEST(EncodePrivateURLField, KeepsTheSchemeAndEncodesTheRestAsUtf8) {
    struct Field {
        std::u16string text;
        std::u16string encoded;
    };
    for (const Field& c : std::initializer_list<Field>{
             {u"http://h.test:8080/a?b=c|d", u"http://h.test|8080/a%3Fb%3Dc%7Cd"},
             {u"HTTP://h.test/a b", u"HTTP://h.test/a%20b"},
             {u"ftp:\\\\h\\x", u"ftp://h/x"},
             {u"http://h.test/\u65E5\u672C", u"http://h.test/%E6%97%A5%E6%9C%AC"},
             {u"http://h.test/\u00E9", u"http://h.test/%C3%A9"},
             {u"http://h.test/\U0001F600", u"http://h.test/%F0%9F%98%80"},
             {u"a:b%20_c.d-e", u"a|b%20_c.d%2De"},
             {u"http://h.test/\xD800x", u"http://h.test/%EF%BF%BDx"},
         })
        EXPECT_EQ(EncodePrivateURLField(c.text), c.encoded)
            << std::string(c.text.begin(), c.text.end());
}

} // namespace
