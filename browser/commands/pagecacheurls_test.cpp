/*
 * Checks the address functions on literal strings, mostly through tables of inputs and the exact
 * text expected. The page-cache form, the proxied form, the rewriting of frame addresses and the
 * reading of references each have a test of their own. Each table row is compared with EXPECT_EQ,
 * so one failing row does not keep the later ones from running, and the message names the row by
 * its description or address.
 */
#include "browser/commands/pagecacheurls.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// gtest prints byte strings readably, so the UTF-16 addresses are converted for the failure
// messages.
std::string text(const std::u16string& wide) {
    return QString::fromStdU16String(wide).toStdString();
}

// All rows use port 8080. An empty pair drops the cookie too (7 does not appear), a cookie of 0 is
// kept as "-0" while -5 is left out, and an empty name leaves just the prefix and the command.
TEST(PageCacheURLs, TheAddressesOfEachForm) {
    struct Case {
        const char* what;
        std::u16string name;
        std::u16string command;
        std::u16string pair;
        int cookie;
        std::u16string url;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"pair and cookie", u"QnWebTrans|ID|host/dir/page.html", u"TranslatePage|",
              u"Chinese to Japanese", 1234,
              u"http://localhost:8080/Chinese_to_Japanese-1234|TranslatePage|QnWebTrans|ID|host/"
              u"dir/page.html"},
             {"no pair, no tag", u"QnWebTrans|ID|host/a", u"TranslatePageInterlinear|", u"", 7,
              u"http://localhost:8080/TranslatePageInterlinear|QnWebTrans|ID|host/a"},
             {"a negative cookie is left out", u"QnWebTrans|ID|host/a", u"TranslatePageHAndA|",
              u"English to Japanese", -5,
              u"http://localhost:8080/English_to_Japanese|TranslatePageHAndA|QnWebTrans|ID|host/a"},
             {"the page's port stays", u"QnWebTrans|ID|host:8000/a", u"TranslatePage|",
              u"Japanese to English", 0,
              u"http://localhost:8080/Japanese_to_English-0|TranslatePage|QnWebTrans|ID|host:8000/"
              u"a"},
             {"a name the web translator did not give", u"", u"TranslatePage|", u"", 1,
              u"http://localhost:8080/TranslatePage|"},
             {"dashes and underscores of a pair are escaped", u"QnWebTrans|ID|h/",
              u"TranslatePage|", u"Chinese-Traditional to Japanese_X", 3,
              u"http://localhost:8080/Chinese%2DTraditional_to_Japanese%5FX-3|TranslatePage|"
              u"QnWebTrans|ID|h/"},
         })
        EXPECT_EQ(BuildPageCacheURL(c.name, c.command, 8080, c.pair, c.cookie), c.url) << c.what;

    // A bar inside the pair would end the field early, so the tag is empty even though a cookie is
    // given.
    EXPECT_EQ(MakeEnginePairTag(u"A|B to C", 1), u"") << "no field carries a bar";
    EXPECT_FALSE(EnginePairFitsTag(u"A|B to C"));
}

// The first row already has a command, which must be replaced and not joined by a second one,
// while port 8000 and the query stay. The https row shows that the scheme is kept, and the last
// that an empty address gives the bare command.
TEST(PageCacheURLs, TheProxiedForms) {
    struct Case {
        std::u16string url;
        std::u16string command;
        std::u16string proxied;
    };
    for (const Case& c : std::initializer_list<Case>{
             {u"http://TranslatePageInterlinear|host:8000/a?b=1", u"UnTranslated|",
              u"http://UnTranslated|host:8000/a?b=1"},
             {u"http://example.com/a.html", u"TranslatePage|",
              u"http://TranslatePage|example.com/a.html"},
             {u"https://example.com/", u"TranslatePageHAndA|",
              u"https://TranslatePageHAndA|example.com/"},
             {u"", u"TranslatePage|", u"TranslatePage|"},
         })
        EXPECT_EQ(BuildProxiedURL(c.url, c.command), c.proxied) << text(c.url);
}

// Two frames are needed here: the new tag is one character longer and the new command eleven, so
// each replacement lengthens the text by twelve, and positions kept from before it would spoil the
// other frame.
TEST(PageCacheURLs, FramesOfACachedPageTakeTheNewFormOnce) {
    const std::u16string old = u"Chinese_to_Japanese-1|";
    auto frame = [](const std::u16string& tag, const std::u16string& command,
                    const std::u16string& id) {
        return u"<frame src=\"http://localhost:8080/" + tag + command + u"QnWebTrans|" + id +
               u"|h/" + id + u".html\">";
    };
    std::u16string page = u"<frameset>" + frame(old, u"TranslatePage|", u"a") +
                          frame(old, u"TranslatePage|", u"b") + u"</frameset>";
    const std::u16string tag = u"English_to_Japanese-22|";
    ASSERT_TRUE(RewriteCachedFrameURLs(page, tag, u"TranslatePageInterlinear|"));
    EXPECT_EQ(page, u"<frameset>" + frame(tag, u"TranslatePageInterlinear|", u"a") +
                        frame(tag, u"TranslatePageInterlinear|", u"b") + u"</frameset>");
    // The same call on its own output must find the last frame current and report no change.
    EXPECT_FALSE(RewriteCachedFrameURLs(page, tag, u"TranslatePageInterlinear|"))
        << "already current";
    // Text without the marker takes the other way out, where the first search finds nothing.
    std::u16string plain = u"<p>no frames</p>";
    EXPECT_FALSE(RewriteCachedFrameURLs(plain, tag, u"TranslatePage|"));
}

// The same reference must come out whether the address shows its bars plainly or as "%7C"; an
// address without a marker gives an empty reference.
TEST(PageCacheURLs, ReferencesInShownAddresses) {
    struct Case {
        std::u16string shown;
        std::u16string reference;
    };
    for (const Case& c : std::initializer_list<Case>{
             {u"http://localhost:8080/TranslatePage|QnWebTrans|id1|host/a.html",
              u"QnWebTrans|id1|host/a.html"},
             {u"http://localhost:8080/TranslatePage%7CQnWebTrans%7Cid1%7Chost/a.html",
              u"QnWebTrans|id1|host/a.html"},
             {u"http://example.com/a.html", u""},
         })
        EXPECT_EQ(PageCacheRefOf(c.shown), c.reference) << text(c.shown);
    EXPECT_EQ(PageCacheIDOf(u"QnWebTrans|id1|host/a.html"), u"id1");
    // The whole shown address is passed, not the bare reference, so the steps before the marker
    // are covered as well.
    EXPECT_EQ(PageOfCacheRef(u"http://localhost:8080/TranslatePage|QnWebTrans|id1|host/a.html"),
              u"host/a.html");
}

} // namespace
