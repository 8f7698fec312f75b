/*
 * Checks the tag translator with a small scheme written to a temporary folder, so that the lists
 * of dropped and translated attributes are known exactly. A subclass overrides the translation
 * hook with a visible change, since the base hook returns each value as it was. Further tests run
 * the headings page's filter over the same scheme and the charset rewriting with the plain
 * translator. Each case gets its own chain and filter and compares the complete output, blanks
 * included.
 */
#include "webproxy/markup/htmltagtranslator.h"

#include "webproxy/markup/chaintesting.h"
#include "webproxy/markup/htmlhandadontcopyfilter.h"

#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// IMG drops WIDTH and translates ALT, A drops TARGET, BLINK is not copied,
// and TITLE is translated in every tag.
const char kScheme[] = "<VARNELSGML VERSION=0.0>\n"
                       "<TRANSLATEATTRIBUTES>TITLE</TRANSLATEATTRIBUTES>\n"
                       "<TAG NAME=IMG EMPTY>\n<DONTCOPYATTRIBUTES>WIDTH</DONTCOPYATTRIBUTES>\n"
                       "<TRANSLATEATTRIBUTES>ALT</TRANSLATEATTRIBUTES>\n</TAG>\n"
                       "<TAG NAME=A>\n<DONTCOPYATTRIBUTES>TARGET</DONTCOPYATTRIBUTES>\n</TAG>\n"
                       "<TAG NAME=BLINK DONTCOPY>\n</TAG>\n"
                       "<TAG NAME=META EMPTY>\n</TAG>\n";

// Puts every translated value in capitals, so that the test sees which were.
class CapitalsTranslator : public HTMLTagTranslator {
public:
    using HTMLTagTranslator::HTMLTagTranslator;

protected:
    // Changes ASCII letters only, so digits, blanks and "=" inside a value come back as written
    // and show that the value was passed whole.
    std::u16string TranslateAttributeValue(std::u16string_view value) override {
        std::u16string upper(value);
        for (char16_t& c : upper)
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
        return upper;
    }
};

class TagTranslatorTest : public testing::Test {
protected:
    void SetUp() override {
        // The stream is a temporary that closes at the end of this statement, so the scheme is
        // fully written before a test opens it. Binary mode keeps the line ends as they stand.
        std::ofstream(folder / "test.scheme", std::ios::binary) << kScheme;
        schemeURL = "file:///" + (folder / "test.scheme").string();
    }

    TempDir folder{"tagtranslator"};
    std::string schemeURL;
};

struct Case {
    const char* name;
    std::u16string page;
    std::u16string rewritten;
};

// IMG shows both lists at work, and the doubled blank in its result is what stays around the
// removed WIDTH. The text "width=3" inside an ALT value is no attribute and must survive. X has no
// entry in the scheme, so it keeps its WIDTH, yet its TITLE is translated through the global list.
TEST_F(TagTranslatorTest, DropsOnlyTheListedAttributesAndTranslatesTheOthersListed) {
    for (const Case& c : std::initializer_list<Case>{
             {"dropped and translated", u"<img width=10 alt=\"a dog\" src=x>",
              u"<img  alt=\"A DOG\" src=x>"},
             {"a listed name inside another value", u"<img alt=\"has width=3 inside\" width=\"4\">",
              u"<img alt=\"HAS WIDTH=3 INSIDE\" >"},
             {"blanks around = drop but do not translate", u"<img title=\"x\" alt = \"y\">",
              u"<img title=\"X\" alt = \"y\">"},
             {"a quote never closed reads on to the end", u"<a target=\"_top>x</a>",
              u"<a target=\"_top>x</a>"},
             {"the global list in any tag", u"<p title='dog'>dog</p>", u"<p title='DOG'>dog</p>"},
             {"end tags and references", u"</img width=3>&amp;", u"</img width=3>&amp;"},
             {"comments", u"<!-- <img width=3 alt=x> -->", u"<!-- <img width=3 alt=x> -->"},
             {"unknown elements keep theirs", u"<x width=1 title=t>", u"<x width=1 title=T>"},
         }) {
        ChainOnText chain(c.page, {}, schemeURL);
        CapitalsTranslator translator(chain.tokenizer.get(), &chain.scheme, &chain.ids,
                                      &chain.store);
        EXPECT_EQ(chain.Output(translator), c.rewritten) << c.name;
    }
}

// BLINK loses both its tags while the text between them stays; A and IMG lose only the listed
// attribute, again leaving both blanks.
TEST_F(TagTranslatorTest, TheHeadingsPagesDontCopyFilterDropsOnlyWhatTheSchemeSays) {
    ChainOnText chain(u"<p><blink>x</blink><a target=_top href=y>z</a><img width=1 src=i></p>", {},
                      schemeURL);
    HTMLHandADontCopyFilter filter(chain.tokenizer.get(), &chain.scheme, &chain.ids, &chain.store);
    EXPECT_EQ(chain.Output(filter), u"<p>x<a  href=y>z</a><img  src=i></p>");
}

// Covers both ways to declare a charset. In the CONTENT only the name is exchanged, so "CHARSET="
// keeps its case and ";x=y" stays behind it; the unquoted CHARSET attribute comes back in double
// quotes. A CONTENT without HTTP-EQUIV and a CHARSET on another element are left alone.
TEST(MetaCharset, DeclarationsNameTheOutputCharset) {
    for (const Case& c : std::initializer_list<Case>{
             {"http-equiv",
              u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">",
              u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"},
             {"upper case, more after",
              u"<META HTTP-EQUIV=content-type CONTENT='text/html;CHARSET=EUC-JP;x=y'>",
              u"<META HTTP-EQUIV=content-type CONTENT='text/html;CHARSET=utf-8;x=y'>"},
             {"charset attribute", u"<meta charset=iso-2022-jp>", u"<meta charset=\"utf-8\">"},
             {"no declaration", u"<meta name=\"x\" content=\"charset=y\">",
              u"<meta name=\"x\" content=\"charset=y\">"},
             {"not a meta", u"<p charset=x>", u"<p charset=x>"},
         }) {
        ChainOnText chain(c.page);
        // The charset given here is what switches the META rewriting on; with the default empty
        // one, declarations would pass as they are.
        HTMLTagTranslator translator(chain.tokenizer.get(), &chain.scheme, &chain.ids, &chain.store,
                                     u"utf-8");
        EXPECT_EQ(chain.Output(translator), c.rewritten) << c.name;
    }
}

} // namespace
