/*
 * Checks that the facts stored with a tag token agree with a fresh parse of its text. The first
 * test pulls several pages through the tokenizer and three filters in a row and compares the
 * markup tokens that come out of the last one. The second reads one token through different
 * schemes, to see that the element's entry is taken from the scheme that asks, as it is at that
 * moment.
 */
#include "webproxy/markup/tagtokens.h"

#include "webproxy/markup/chaintesting.h"
#include "webproxy/markup/htmlstartofbodyfilter.h"
#include "webproxy/markup/htmltagtranslator.h"
#include "webproxy/markup/metacharsetfilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Casts each character to a single byte, enough for failure messages on these ASCII pages.
std::string narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// What a stage reads of a markup token must be what parsing its text gives,
// and the stage that made it must have worked it out already.
void expectCarriedFacts(const SGMLMarkupTags& scheme, Token token, const char* page) {
    std::u16string_view text;
    TagFacts stored;
    ASSERT_TRUE(scheme.TextStore()->GetTag(token, text, stored)) << page;
    const std::string where = std::string(page) + " at " + narrow(text);
    // Texts of one character may be stored without facts; ParseTagToken then works them out on
    // demand.
    if (text.size() > 1) {
        EXPECT_NE(stored.state, TagFacts::Unknown) << where;
    }
    std::u16string_view name;
    TagForm form = TagForm::StartTag;
    const bool parses = scheme.ParseTag(text, &name, &form);
    ParsedTag carried;
    // Both must also agree on texts that are no tag.
    ASSERT_EQ(ParseTagToken(scheme, token, carried), parses) << where;
    if (!parses)
        return;
    // Compares addresses, not only letters: the name must be a view into the stored text itself.
    EXPECT_EQ(carried.name.data(), name.data()) << where;
    EXPECT_EQ(carried.name.size(), name.size()) << where;
    EXPECT_EQ(carried.form, form) << where;
    EXPECT_EQ(carried.properties, scheme.FindTagProperties(text)) << where;
}

// Rewrites every TITLE, so that tags are made anew by the translator too.
class ShoutingTranslator : public HTMLTagTranslator {
public:
    using HTMLTagTranslator::HTMLTagTranslator;

protected:
    std::u16string TranslateAttributeValue(std::u16string_view value) override {
        return std::u16string(value) + u"!";
    }
};

TEST(TagTokens, TagsLeaveEveryStageWithTheFactsTheirTextsHave) {
    for (const char16_t* page : {
             u"<p>text</p>\n</td>&amp;&#169;&copy x",
             u"<!DOCTYPE HTML><html><head><meta http-equiv=\"Content-Type\" "
             u"content=\"text/html; charset=x\"><meta charset=y></head><body>",
             u"<!-- a <b>comment</b> --><script>if (a < b) x = '</p>';</script><style>p{}</style>",
             u"1 < 2 and 3 > 2 <> </ x> <x-y.z title=t>unknown</x-y.z>",
             u"<base target=_top><frame src=\"f.html\"><iframe src=/g></iframe><a href=#top>a</a>",
             u"<img alt=\"a dog\" title='t' src=i.png><FONT color=red>X</FONT><br/>",
             u"<a\nhref=x\ntitle=\"y\"\n>z</a\n>\n</p>",
         }) {
        ChainOnText chain(page, {3, 1, 7});
        HTMLStartOfBodyFilter startOfBody(chain.tokenizer.get(), &chain.scheme, &chain.ids,
                                          &chain.store);
        startOfBody.SetPageURL(u"site.test/dir/page.html");
        startOfBody.SetProxyURL(u"http://127.0.0.1:8080/p");
        startOfBody.SetLinkForm(PageForm("TranslatePage|", 8080));
        startOfBody.SetHeaderHTML(u"<div class=header>proxy</div>");
        MetaCharsetFilter charset(&startOfBody, &chain.scheme, &chain.ids, &chain.store, u"utf-8");
        // Each stage draws from the one before it, so Produce on the translator runs the whole
        // chain, and tags made anew by a stage on the way reach the check too.
        ShoutingTranslator translator(&charset, &chain.scheme, &chain.ids, &chain.store);
        for (Token token = translator.Produce(); KindOf(token) != Kind::Eof;
             token = translator.Produce())
            if (IsMarkupKind(token))
                expectCarriedFacts(chain.scheme, token, narrow(page).c_str());
    }
}

TEST(TagTokens, AnotherSchemeOrAChangedOneLooksTheElementUpInItself) {
    ChainOnText chain(u"<p>x</p><ul>");
    const Token paragraph = chain.tokenizer->Produce();
    SGMLMarkupTags other;
    // Without the store ParseTagToken would answer false before looking at the scheme.
    other.SetTextStore(&chain.store);
    TagProperties special;
    special.dontCopy = true;
    other.AddTag(u"P", special);
    ParsedTag tag;
    ASSERT_TRUE(ParseTagToken(chain.scheme, paragraph, tag));
    EXPECT_EQ(tag.properties, chain.scheme.FindTagPropertiesByName(u"P"));
    // The token carries the identity of the scheme that made it, so here the entry is looked up
    // again by name.
    ASSERT_TRUE(ParseTagToken(other, paragraph, tag));
    EXPECT_EQ(tag.properties, other.FindTagPropertiesByName(u"P"));
    // A scheme changed after the token was made is asked again.
    chain.scheme.Clear();
    // The stored name and form still hold, so the token parses; only the entry is looked up again,
    // and the emptied scheme has none.
    EXPECT_TRUE(ParseTagToken(chain.scheme, paragraph, tag));
    EXPECT_EQ(tag.properties, nullptr);
}

} // namespace
