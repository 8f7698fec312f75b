// What a browser builds of a page written in each translated form: an
// HTML parser of the browsers' rules (gumbo) reads the page and what the
// form wrote of it, and both trees must hold the same elements, comments
// and doctype, in the same places. The engine writes back what it reads, so
// the translated form must keep the text too; the both-languages form adds
// its translations, which are left out of the comparison. The pages are the
// markup that browsers read in ways of their own: comments and declarations
// that break off, raw text elements, tags cut short by the page's end.

#include "webproxy/markup/memorybytesource.h"
#include "webproxy/markup/pagetesting.h"
#include "webproxy/markup/standinpages.h"

#include <gtest/gtest.h>

#include <gumbo.h>

#include <string>
#include <string_view>

namespace {

HTTPMessage htmlResponse() {
    HTTPMessage response;
    response.firstLine = "HTTP/1.0 200 OK";
    response.SetHeader("content-type", "text/html; charset=utf-8");
    return response;
}

StandInPageEngine& standIn() {
    static StandInPageEngine engine;
    return engine;
}

// The page written by the pipeline, the engine writing back each piece it reads.
template <class Sink> std::string echoed(const std::string& page) {
    MemoryByteSource body(page);
    BrowserSocket browser;
    EXPECT_TRUE(
        EchoPageToSocket<Sink>(standIn().engine.get(), &body, htmlResponse(), browser.Client()));
    return browser.Received();
}

// The page translated by the stand-in engine.
template <class Sink> std::string translated(const std::string& page) {
    MemoryByteSource body(page);
    BrowserSocket browser;
    EXPECT_TRUE(TranslatePageToSocket<Sink>(standIn(), &body, htmlResponse(), browser.Client()));
    return browser.Received();
}

bool isTranslationWrapper(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag != GUMBO_TAG_FONT)
        return false;
    const GumboAttribute* color = gumbo_get_attribute(&node->v.element.attributes, "color");
    return color && std::string(color->value) == "#803030";
}

bool isBreakBeforeWrapper(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag != GUMBO_TAG_BR)
        return false;
    const GumboVector& siblings = node->parent->v.element.children;
    const size_t next = node->index_within_parent + 1;
    return next < siblings.length &&
           isTranslationWrapper(static_cast<const GumboNode*>(siblings.data[next]));
}

// What the proxy writes into a page (its header script, the translations'
// wrappers), which must never end up inside the page's text or values.
bool holdsOurMarkup(std::string_view text) {
    for (std::string_view ours : {"proxyHeader", "803030", "<BR>", "<FONT", "</FONT>"})
        if (text.find(ours) != std::string_view::npos)
            return true;
    return false;
}

bool isOurHeader(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag != GUMBO_TAG_SCRIPT ||
        node->v.element.children.length != 1)
        return false;
    const auto* text = static_cast<const GumboNode*>(node->v.element.children.data[0]);
    return text->type == GUMBO_NODE_TEXT && std::string_view(text->v.text.text) == "proxyHeader()";
}

std::string elementName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    std::string name(original.data, original.length);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The text of an OPTION as a browser sends it without a value attribute:
// its text, white space collapsed.
std::string choiceText(const GumboNode* option) {
    std::string text;
    const GumboVector& children = option->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
            text += child->v.text.text;
    }
    std::string collapsed;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            if (!collapsed.empty() && collapsed.back() != ' ')
                collapsed += ' ';
        } else {
            collapsed += c;
        }
    }
    if (!collapsed.empty() && collapsed.back() == ' ')
        collapsed.pop_back();
    return collapsed;
}

// What a form sends for the choice: its value, else its text.
std::string choiceSends(const GumboNode* option) {
    const GumboAttribute* value = gumbo_get_attribute(&option->v.element.attributes, "value");
    return value ? value->value : choiceText(option);
}

// The tree as lines, one node a line, indented by depth. Links are
// rewritten into the proxy's form and the page's BASE is the proxy's, so
// the values of link attributes and BASE elements are left out. A form's
// choice shows what it sends, from its value or its text.
void describe(const GumboNode* node, int depth, bool withText, std::string& out) {
    const std::string indent(size_t(depth) * 2, ' ');
    switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        const GumboVector* children = &node->v.document.children;
        if (node->type != GUMBO_NODE_DOCUMENT) {
            const GumboElement& element = node->v.element;
            if (isTranslationWrapper(node) || isBreakBeforeWrapper(node) || isOurHeader(node) ||
                element.tag == GUMBO_TAG_BASE)
                return;
            out += indent + "<" + elementName(element);
            for (unsigned i = 0; i < element.attributes.length; ++i) {
                const auto* attribute =
                    static_cast<const GumboAttribute*>(element.attributes.data[i]);
                const std::string name = attribute->name;
                if (element.tag == GUMBO_TAG_OPTION && name == "value")
                    continue;
                out += " " + name;
                if (name != "href" && name != "src" && name != "action")
                    out += "=\"" + std::string(attribute->value) + "\"";
                if (holdsOurMarkup(attribute->value))
                    out += " (holds the proxy's markup)";
            }
            if (element.tag == GUMBO_TAG_OPTION)
                out += " sends=\"" + choiceSends(node) + "\"";
            out += ">\n";
            children = &element.children;
        } else if (node->v.document.has_doctype) {
            out += "<!DOCTYPE " + std::string(node->v.document.name) + ">\n";
        }
        for (unsigned i = 0; i < children->length; ++i)
            describe(static_cast<const GumboNode*>(children->data[i]), depth + 1, withText, out);
        return;
    }
    case GUMBO_NODE_COMMENT:
        out += indent + "<!--" + node->v.text.text + "-->\n";
        return;
    case GUMBO_NODE_WHITESPACE:
        // The proxy's BASE comes with a line end of its own.
        return;
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_CDATA:
        if (holdsOurMarkup(node->v.text.text))
            out += indent + "(the proxy's markup as text)\n";
        if (withText) {
            // The line ends around the proxy's BASE may join the text beside it.
            std::string text = node->v.text.text;
            text.erase(text.find_last_not_of('\n') + 1);
            text.erase(0, text.find_first_not_of('\n'));
            out += indent + "\"" + text + "\"\n";
        }
        return;
    }
}

std::string treeOf(const std::string& page, bool withText) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    std::string tree;
    describe(output->document, 0, withText, tree);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return tree;
}

struct PageCase {
    const char* name;
    std::string page;
};

const PageCase kPages[] = {
    {"a comment", "<p>dog<!-- cat -->bird</p>"},
    {"a comment broken by '--!'", "FOO<!-- BAR --! >BAZ"},
    {"a comment ended by '--!>'", "FOO<!-- BAR --!>BAZ"},
    {"a comment left open", "<p>dog<!-- cat <p> bird"},
    {"a comment of a dash left open", "dog<!--- cat"},
    {"an empty comment", "dog<!-->cat"},
    {"a comment ending in dashes left open", "dog<!-- cat --"},
    {"a processing instruction", "<?xml version=\"1.0\"?><p>dog</p>"},
    {"a processing instruction left open", "<?xml version"},
    {"a processing instruction left open after text", "<p>dog<?xml version"},
    {"a declaration left open", "<!DOCTYPE html"},
    {"a bogus comment of '<!'", "<p>dog<!cat>bird</p>"},
    {"an end tag of no name", "<p>dog</ cat>bird</p>"},
    {"an end tag left open", "<p>dog</p"},
    {"a start tag left open", "<p>dog<div class=\"cat"},
    {"a start tag left open after text", "<p>dog<b"},
    {"a lone '<' left open", "dog <? cat"},
    {"a doctype", "<!DOCTYPE html><html><body><p>dog</p></body></html>"},
    {"plaintext", "<p>dog<plaintext><frameset>cat"},
    {"text and then a frameset", "<!DOCTYPE html>dog<frameset>"},
    {"plaintext and then a frameset", "<!DOCTYPE html><plaintext><frameset>"},
    {"xmp and then a frameset", "<!DOCTYPE html><xmp>dog</xmp><frameset>"},
    {"an iframe and then a frameset", "<!DOCTYPE html><iframe>dog</iframe><frameset>"},
    {"noembed and then a frameset", "<!DOCTYPE html><noembed>dog</noembed><frameset>"},
    {"a comment ended early and then a frameset", "<!DOCTYPE html><!-- dog --!>cat<frameset>"},
    {"a bogus comment and then a frameset", "<!DOCTYPE html><?x>dog<frameset>"},
    {"an end tag and then a frameset", "<!DOCTYPE html></x>dog<frameset>"},
    {"a dash after '<' and then a frameset", "<!DOCTYPE html><-x>dog<frameset>"},
    {"a frameset", "<!DOCTYPE html><frameset><frame src=dog></frameset>"},
    {"a comment and then a frameset", "<!DOCTYPE html><!-- dog --><frameset></frameset>"},
    {"xmp holding tags", "<xmp><p>dog</p></xmp>cat"},
    {"a title holding tags", "<title><b>dog</b></title><p>cat"},
    {"a textarea holding tags", "<textarea><p>dog</p></textarea>cat"},
    {"a script holding a comment", "<script><!-- a </script> b --></script>dog"},
    {"a style holding an end tag", "<style>p{}</p></style>dog"},
    {"CDATA in HTML", "<p>dog<![CDATA[cat<c>]]>bird</p>"},
    {"a quoted '>'", "<p title=\"a>b\">dog</p>"},
    {"an attribute without quotes", "<p title=a>dog</p>"},
    {"a reference", "<p>dog &amp; cat &lt;bird&gt;</p>"},
    {"a table", "<table><tr><td>dog</td></tr></table>"},
    {"text in a table", "<table>dog<tr><td>cat</td></tr></table>"},
    {"plaintext in the head", "<html><head><plaintext><p>The dog runs."},
    {"plaintext first", "<plaintext><p>The dog runs. The cat sleeps."},
    {"a title and then plaintext", "<title>Dog</title><plaintext>The dog runs."},
    {"plaintext and its own end tag", "<p>dog</p><plaintext>cat</plaintext><p>bird"},
    {"an attribute value left open", "<p>The dog runs.<a title=\"x>The big dog is good."},
    {"an attribute value left open in a heading", "<h1>The dog <a title='x>The cat</a></h1>"},
    {"a META's value left open",
     "<html><head><meta name=\"d\" content=\"a>b</head><body><p>The dog runs."},
    {"a value holding a line feed and '>'",
     "<p>The dog.<a title=\"x>\ny\" href=a>The cat.</a></p><p>The bird.</p>"},
    {"a value closed in a later tag", "<p>The dog.<a title=\"x <b class=\"y\">The cat.</p>"},
    {"a page ending in '</'", "<p>The dog runs. The cat sleeps.</"},
    {"a select", "<select><option>dog<option>cat</select>"},
    {"a select with values and white space",
     "<select><option value=\"d\">dog</option><option>\n big  cat\n</option></select>"},
    {"nested formatting", "<b><i>dog</b>cat</i>"},
};

TEST(PageTrees, TheTranslatedFormKeepsThePagesTree) {
    for (const PageCase& c : kPages)
        EXPECT_EQ(treeOf(echoed<ProxyTranslationSink>(c.page), true), treeOf(c.page, true))
            << c.name;
}

TEST(PageTrees, TheBothLanguagesFormKeepsThePagesTreeBesideItsTranslations) {
    for (const PageCase& c : kPages)
        EXPECT_EQ(treeOf(echoed<ProxyTransSinkShowBoth>(c.page), false), treeOf(c.page, false))
            << c.name;
}

TEST(PageTrees, TranslatedByTheEngineEachFormKeepsThePagesElements) {
    for (const PageCase& c : kPages) {
        EXPECT_EQ(treeOf(translated<ProxyTranslationSink>(c.page), false), treeOf(c.page, false))
            << c.name;
        EXPECT_EQ(treeOf(translated<ProxyTransSinkShowBoth>(c.page), false), treeOf(c.page, false))
            << c.name << " (both languages)";
    }
}

} // namespace
