/*
 * Checks the search and rewrite of frame tags on short HTML strings, through ReplaceFrameSrc for
 * both ways of finding a tag and through GuessSrcAttribute directly. The two table tests rewrite a
 * copy of each case's HTML and compare the whole string, so a case where no tag may match expects
 * its input back unchanged.
 */
#include "browser/commands/frametags.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTags, TheFrameOfANameGetsTheNewSource) {
    struct Case {
        const char* what;
        std::u16string html;
        std::u16string name;
        std::u16string after;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"quoted", u"<frameset><frame name=\"main\" src=\"a.html\"></frameset>", u"main",
              u"<frameset><frame name=\"main\" src=\"NEW\"></frameset>"},
             {"unquoted, upper case", u"<FRAME NAME=main SRC=a.html>", u"main",
              u"<FRAME NAME=main SRC=NEW>"},
             {"an iframe", u"<iframe src='x.html' name='main'></iframe>", u"main",
              u"<iframe src='NEW' name='main'></iframe>"},
             {"the whole name only", u"<frame name=\"mainframe\" src=\"a.html\">", u"main",
              u"<frame name=\"mainframe\" src=\"a.html\">"},
             {"the name in text is no frame's", u"<p name=main><frame src=a.html>", u"main",
              u"<p name=main><frame src=a.html>"},
             {"a lowsrc is not the source",
              u"<frame name=main lowsrc=\"l.html\" data-src=\"d.html\" src=\"a.html\">", u"main",
              u"<frame name=main lowsrc=\"l.html\" data-src=\"d.html\" src=\"NEW\">"},
             {"a name inside another value", u"<frame title=\"name=main\" src=a.html>", u"main",
              u"<frame title=\"name=main\" src=a.html>"},
         }) {
        std::u16string html = c.html;
        // No case has this address as a source, so the fallback by source finds nothing and the
        // name alone decides the outcome.
        ReplaceFrameSrc(html, u"http://h/dir/p.html", c.name, u"http://nowhere/", u"NEW");
        EXPECT_EQ(html, c.after) << c.what;
    }
}

TEST(FrameTags, ANamelessFrameIsFoundByItsSource) {
    struct Case {
        const char* what;
        std::u16string html;
        std::u16string href;
        std::u16string after;
    };
    // The parent's folder is /dir/, which the cases play against. The subfolder case matches
    // through the path relative to that folder, as the guess would be dir/sub/f.html. The root
    // case matches through the frame's whole path.
    const std::u16string parent = u"http://h.test/dir/page.html";
    for (const Case& c : std::initializer_list<Case>{
             {"a file beside the parent", u"<frame src=\"f.html\">", u"http://h.test/dir/f.html",
              u"<frame src=\"NEW\">"},
             {"a subfolder", u"<iframe src=\"sub/f.html\"></iframe>",
              u"http://h.test/dir/sub/f.html", u"<iframe src=\"NEW\"></iframe>"},
             {"from the root", u"<iframe src=\"/other/f.html\"></iframe>",
              u"http://h.test/other/f.html", u"<iframe src=\"NEW\"></iframe>"},
             {"another host, whole", u"<iframe src=\"http://o.test/f.html\"></iframe>",
              u"http://o.test/f.html", u"<iframe src=\"NEW\"></iframe>"},
             {"a longer path that ends alike is not it",
              u"<iframe src=\"xf.html\"></iframe><iframe src=\"f.html\"></iframe>",
              u"http://h.test/dir/f.html",
              u"<iframe src=\"xf.html\"></iframe><iframe src=\"NEW\"></iframe>"},
             {"a data-src is not the source",
              u"<iframe data-src=\"f.html\" src=\"g.html\"></iframe>", u"http://h.test/dir/f.html",
              u"<iframe data-src=\"f.html\" src=\"g.html\"></iframe>"},
         }) {
        std::u16string html = c.html;
        // The empty name makes the search by name return at once, so each case here tests the
        // search by source.
        ReplaceFrameSrc(html, parent, u"", c.href, u"NEW");
        EXPECT_EQ(html, c.after) << c.what;
    }
}

TEST(FrameTags, GuessesOfTheWrittenSource) {
    // The three calls take the three main branches in turn: same folder, same host but another
    // folder, and another host. The second keeps dir/ because /dir/ and /dir/sub/ are different
    // folders, so only the leading slash goes.
    EXPECT_EQ(GuessSrcAttribute(u"http://h/dir/p.html", u"http://h/dir/f.html"), u"f.html");
    EXPECT_EQ(GuessSrcAttribute(u"http://h/dir/p.html", u"http://h/dir/sub/f.html"),
              u"dir/sub/f.html");
    EXPECT_EQ(GuessSrcAttribute(u"http://h/dir/p.html", u"http://o/f.html"), u"http://o/f.html");
}

} // namespace
