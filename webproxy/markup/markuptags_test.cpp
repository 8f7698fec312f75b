/*
 * Checks scheme queries against the built-in tables, and the table rules against small hand-made
 * ones. The SchemeQueries tests ask about tag texts and about tokens; a token query goes through
 * the text store, so the token's text must be filed there first. The SchemeTables tests fill an
 * empty scheme themselves, so they don't depend on the built-in data. The expected values of the
 * first group do, and a change to that data can fail them.
 */
#include "webproxy/markup/markuptags.h"

#include "webproxy/markup/schemetesting.h"
#include "webproxy/markup/tokenidsource.h"
#include "webproxy/markup/tokentextstore.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The scheme keeps a bare pointer to the store, so the store is declared first: members are
// destroyed in reverse order, and it outlives the scheme.
class SchemeQueries : public testing::Test {
protected:
    void SetUp() override { LoadBuiltinScheme(scheme, &store); }

    Token markup(uint32_t kind, std::u16string_view text) {
        const Token token = ids.NewToken(kind);
        store.SetText(token, text);
        return token;
    }

    TokenIdSource ids;
    TokenTextStore store;
    SGMLMarkupTags scheme;
};

TEST_F(SchemeQueries, ParseTag) {
    struct Case {
        const char16_t* text;
        bool parses;
        std::optional<TagForm> form; // none: left as it was
        const char16_t* name;
    };
    // A row that doesn't parse can still fix the form: "< b>" fails on the blank but is a start
    // tag by then, while a lone "<" could still become either form. In "&#;a;" the semicolon right
    // after "#" is part of the name and the next one ends it, giving ";a".
    const Case cases[] = {
        {u"  <TD class=x>", true, TagForm::StartTag, u"TD"},
        {u"\n\t<td>", true, TagForm::StartTag, u"td"},
        {u"</TABLE>", true, TagForm::EndTag, u"TABLE"},
        {u"<!DOCTYPE html>", true, TagForm::StartTag, u"!DOCTYPE"},
        {u"<?xml version=\"1.0\"?>", true, TagForm::StartTag, u"?xml"},
        {u"<!-- comment -->", true, TagForm::StartTag, u"!--"},
        {u"&#x41;", true, TagForm::CharacterReference, u"x41"},
        {u"&#;a;", true, TagForm::CharacterReference, u";a"},
        {u"&amp;", true, TagForm::CharacterReference, u"amp"},
        {u"<h1.x-y z>", true, TagForm::StartTag, u"h1.x-y"},
        {u"&", false, TagForm::CharacterReference, nullptr},
        {u"&#", false, TagForm::CharacterReference, nullptr},
        {u"< b>", false, TagForm::StartTag, nullptr},
        {u"</", false, TagForm::EndTag, nullptr},
        {u"</ b>", false, TagForm::EndTag, nullptr},
        {u"<", false, std::nullopt, nullptr},
        {u"plain text", false, std::nullopt, nullptr},
        {u"\r<P>", false, std::nullopt, nullptr}, // a carriage return is no blank here
        {u"", false, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.text, c.text + std::u16string_view(c.text).size()));
        // Both outputs start with marker values. Where a row has no form, 9 must come through
        // unchanged, which shows that the parser didn't write to it.
        std::u16string_view name = u"untouched";
        TagForm form = TagForm(9);
        EXPECT_EQ(scheme.ParseTag(c.text, &name, &form), c.parses);
        EXPECT_EQ(form, c.form.value_or(TagForm(9)));
        if (c.name) {
            EXPECT_EQ(name, c.name);
        }
    }
}

TEST_F(SchemeQueries, EndAndStartTags) {
    EXPECT_EQ(scheme.EndTagFor(u"<A HREF=\"x.html\">"), u"</A>");
    EXPECT_EQ(scheme.EndTagFor(u" <td class=x>"), u"</td>");
    EXPECT_EQ(scheme.EndTagFor(markup(Kind::MarkupTag, u"<A HREF=x>")), u"</A>");
    // An empty element and a comment have nothing to close, so their tokens give an empty string,
    // as do an end tag token and a token whose text isn't in the store.
    EXPECT_EQ(scheme.EndTagFor(markup(Kind::MarkupTag, u"<BR>")), u""); // EMPTY
    EXPECT_EQ(scheme.EndTagFor(markup(Kind::MarkupTag, u"<!-- x -->")), u"");
    EXPECT_EQ(scheme.EndTagFor(markup(Kind::MarkupEndTag, u"</A>")), u"");
    EXPECT_EQ(scheme.EndTagFor(ids.NewToken(Kind::MarkupTag)), u""); // no text
    // What follows the name stays, so "</TD >" gives "<TD >" with its blank; blanks before the tag
    // are dropped.
    EXPECT_EQ(scheme.StartTagFor(u"</TD >"), u"<TD >");
    EXPECT_EQ(scheme.StartTagFor(markup(Kind::MarkupEndTag, u"\n</p>")), u"<p>");
    EXPECT_EQ(scheme.StartTagFor(markup(Kind::MarkupTag, u"<p>")), u"");
}

TEST_F(SchemeQueries, ElementProperties) {
    struct Case {
        const char16_t* text;
        bool empty;
        bool breaking;
        bool atomic;
    };
    // Being empty depends on the form: IMG is empty as a start tag but not as "</IMG>", while P
    // breaks in both forms. Unknown elements such as BLINK and plain text answer false in each
    // column.
    const Case cases[] = {
        {u"<!-- comment -->", true, false, false},
        {u"<?php echo ?>", true, false, false},
        {u"<!DOCTYPE html>", true, false, false},
        {u"&amp;", true, false, false},
        {u"<IMG src=x>", true, false, false},
        {u"<img>", true, false, false},
        {u"</IMG>", false, false, false},
        {u"<BR>", true, true, false},
        {u"<P class=x>", false, true, false},
        {u"</p>", false, true, false},
        {u"<B>", false, false, false},
        {u"<script type=x>", false, true, true},
        {u"<STYLE>", false, true, true},
        {u"<CODE>", false, true, true},
        {u"<textarea name=t>", false, true, true},
        {u"<BLINK>", false, false, false}, // unknown
        {u"text", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::u16string_view(c.text).size()));
        EXPECT_EQ(scheme.IsEmpty(c.text), c.empty);
        EXPECT_EQ(scheme.IsBreaking(c.text), c.breaking);
        const TagProperties* properties = scheme.FindTagProperties(c.text);
        EXPECT_EQ(properties && properties->treatAsEmpty, c.atomic);
    }
    EXPECT_TRUE(scheme.FindTagProperties(u"<code>")->dontTranslate);
    EXPECT_EQ(scheme.FindTagProperties(u"<img>")->translateAttributes, NameSet{u"ALT"});
    // This list alone doesn't make CanContain refuse: the Containment test expects TD to take LI,
    // though TD isn't in it.
    EXPECT_EQ(scheme.FindTagProperties(u"<li>")->requiredContainers,
              (NameSet{u"DIR", u"MENU", u"OL", u"UL"}));
}

TEST_F(SchemeQueries, Containment) {
    struct Case {
        const char16_t* container;
        const char16_t* contained;
        bool can;
    };
    // An unknown element or an end tag as container restricts nothing: BLINK and "</UL>" both take
    // P. UL refuses P in either form, yet takes the unknown BLINK. BR is empty and so refuses B.
    const Case cases[] = {
        {u"<UL>", u"<LI>", true},
        {u"<ul class=x>", u"<li>", true},
        {u"<UL>", u"<P>", false},
        {u"<UL>", u"</P>", false},
        {u"<UL>", u"<BLINK>", true},
        {u"<BLINK>", u"<P>", true},
        {u"</UL>", u"<P>", true},
        {u"<BR>", u"<B>", false},
        {u"<P>", u"<!-- comment -->", true},
        {u"<P>", u"<!DOCTYPE html>", true},
        {u"<P>", u"&amp;", true},
        {u"<P>", u"words", true},
        {u"<A>", u"<A>", false},
        {u"<A>", u"<B>", true},
        {u"<PRE>", u"<IMG>", false},
        {u"<PRE>", u"<BR>", true},
        {u"<HEAD>", u"<META>", true},
        {u"<HEAD>", u"<BODY>", false},
        {u"<TD>", u"<LI>", true},
        {u"<TR>", u"<TD>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.container,
                                    c.container + std::u16string_view(c.container).size())
                     << " "
                     << std::string(c.contained,
                                    c.contained + std::u16string_view(c.contained).size()));
        EXPECT_EQ(
            scheme.CanContain(std::u16string_view(c.container), std::u16string_view(c.contained)),
            c.can);
    }
    const Token ul = markup(Kind::MarkupTag, u"<UL>");
    const Token p = markup(Kind::MarkupTag, u"<P>");
    const Token word = markup(Kind::Word, u"x");
    const Token textless = ids.NewToken(Kind::MarkupTag);
    EXPECT_FALSE(scheme.CanContain(ul, p));
    EXPECT_TRUE(scheme.CanContain(ul, word));
    EXPECT_TRUE(scheme.CanContain(word, p));
    EXPECT_FALSE(scheme.CanContain(ul, textless));
    EXPECT_FALSE(scheme.CanContain(textless, p));
    EXPECT_TRUE(scheme.CanContain(u"<UL>", markup(Kind::MarkupTag, u"<li>")));
}

TEST_F(SchemeQueries, SameTagsAndMatchingEndTags) {
    EXPECT_TRUE(scheme.SameTag(u"<td>", u"<TD class=x>"));
    EXPECT_FALSE(scheme.SameTag(u"<td>", u"</td>"));
    EXPECT_FALSE(scheme.SameTag(u"<td>", u"<tr>"));
    EXPECT_FALSE(scheme.SameTag(u"<td>", u"plain"));
    EXPECT_TRUE(scheme.MatchesEndTag(u"<td>", u"</TD>"));
    // Leading blanks, attributes, case and a blank before ">" don't count, but the whole name
    // does, so td doesn't match tdx. The first argument must be a start tag.
    EXPECT_TRUE(scheme.MatchesEndTag(u"<script type=x>", u"\n</Script >"));
    EXPECT_FALSE(scheme.MatchesEndTag(u"</td>", u"</td>"));
    EXPECT_FALSE(scheme.MatchesEndTag(u"<td>", u"</tdx>"));
    EXPECT_TRUE(scheme.IsDeclaration(u"<!DOCTYPE html>"));
    EXPECT_TRUE(scheme.IsDeclarationToken(markup(Kind::MarkupTag, u"<?xml?>")));
    // The text would pass as a declaration, but the word token is turned down for its kind.
    EXPECT_FALSE(scheme.IsDeclarationToken(markup(Kind::Word, u"<!x>")));
}

TEST_F(SchemeQueries, AClonedSchemeAnswersAlikeWithoutATextStore) {
    std::unique_ptr<MarkupTags> clone = scheme.Clone();
    EXPECT_EQ(clone->TextStore(), nullptr);
    EXPECT_EQ(clone->Tags(), scheme.Tags());
    EXPECT_EQ(clone->CharRefs(), scheme.CharRefs());
    EXPECT_EQ(clone->GlobalTranslateAttributes(), scheme.GlobalTranslateAttributes());
    EXPECT_FALSE(clone->CanContain(u"<UL>", u"<P>"));
    // The containment query above needs just the tables. A token query also needs a store, so this
    // one gives an empty string until SetTextStore is called.
    EXPECT_EQ(clone->EndTagFor(markup(Kind::MarkupTag, u"<A>")), u""); // no store yet
    clone->SetTextStore(&store);
    EXPECT_EQ(clone->EndTagFor(markup(Kind::MarkupTag, u"<A>")), u"</A>");
}

TEST(SchemeTables, AnElementOrCodeUnitKeepsItsFirstDefinition) {
    SGMLMarkupTags scheme;
    TagProperties first;
    first.breaking = true;
    scheme.AddTag(u"X", first);
    // The second X has breaking false and the second 0xA0 another name. Both are dropped, so X
    // still breaks and 0xA0 stays nbsp.
    scheme.AddTag(u"X", TagProperties{});
    scheme.AddCharRef(0xA0, u"nbsp", true);
    scheme.AddCharRef(0xA0, u"other", false);
    // These names differ only in case but belong to different code units, so both stay and make
    // three entries with nbsp.
    scheme.AddCharRef(0xC0, u"Agrave", false);
    scheme.AddCharRef(0xE0, u"agrave", false);
    EXPECT_TRUE(scheme.IsBreaking(u"<x>"));
    EXPECT_EQ(scheme.CharRefs().at(0xA0), u"nbsp");
    EXPECT_EQ(scheme.CharRefs().size(), 3u);
    // A copy made before a change keeps what it had.
    SGMLMarkupTags copy(scheme);
    // Scheme and copy share their tables until this call, which must give the scheme its own
    // before adding Y. Writing to the shared ones would show Y in the copy too.
    scheme.AddTag(u"Y", first);
    EXPECT_EQ(copy.Tags().size(), 1u);
    EXPECT_EQ(scheme.Tags().size(), 2u);
}

TEST(SchemeTables, ElementsAreFoundByTheirWholeNameInAnyCase) {
    SGMLMarkupTags scheme;
    // The first three names share eight letters, so a lookup comparing just those would mix them
    // up. U+0149 has 0x49, the letter I, as its low byte, so cutting code units to bytes would
    // turn that name into ITI.
    const std::u16string_view names[] = {
        u"ABCDEFGH", u"ABCDEFGHI",     u"ABCDEFGHJ",     u"A",
        u"B.-1",     u"\u00C9T\u00C9", u"\u0149T\u0149", u"LONGERNAMEX"};
    for (std::u16string_view name : names)
        scheme.AddTag(name, TagProperties{});
    struct Case {
        const char16_t* tag;
        const char16_t* element; // null: none
    };
    for (const Case& c : std::initializer_list<Case>{
             {u"<abcdefgh>", u"ABCDEFGH"},
             {u"<AbCdEfGhI x=1>", u"ABCDEFGHI"},
             {u"</abcdefghj>", u"ABCDEFGHJ"},
             {u"<abcdefghk>", nullptr},
             {u"<abcdefg>", nullptr},
             {u"<a>", u"A"},
             {u"<b.-1>", u"B.-1"},
             {u"<longernamex>", u"LONGERNAMEX"},
             {u"<longernamey>", nullptr},
         }) {
        SCOPED_TRACE(std::string(c.tag, c.tag + std::u16string_view(c.tag).size()));
        const TagProperties* expected =
            c.element ? scheme.FindTagPropertiesByName(c.element) : nullptr;
        // Addresses are compared because the entries are all equal defaults: comparing contents
        // would accept the entry of a wrong element.
        EXPECT_EQ(scheme.FindTagProperties(c.tag), expected);
    }
    // Names outside ASCII do not parse from a tag, but are found by name
    // alone, and only as they are: their case is not folded.
    EXPECT_EQ(scheme.PropertiesOf(u"\u00C9T\u00C9", TagForm::StartTag),
              scheme.FindTagPropertiesByName(u"\u00C9T\u00C9"));
    EXPECT_EQ(scheme.PropertiesOf(u"\u0149T\u0149", TagForm::StartTag),
              scheme.FindTagPropertiesByName(u"\u0149T\u0149"));
    EXPECT_EQ(scheme.PropertiesOf(u"\u00E9T\u00E9", TagForm::StartTag), nullptr);
}

} // namespace
