/*
 * Runs whole pages through the headings-and-anchors chain with an English to Japanese engine and
 * compares the resulting text. The fixture owns COM and the engine, and rewrite() builds a new
 * chain for each page, so no tokens or open elements pass from one case to the next. One test
 * covers what is translated and where the translation goes, the other what is left when the engine
 * fails.
 */
#include "webproxy/markup/htmlhandachain.h"

#include "webproxy/markup/chaintesting.h"
#include "webproxy/markup/pageformstesting.h"
#include "webproxy/markup/translationengineowner.h"

#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/translationengine.h"

#include <gtest/gtest.h>

namespace {

class HeadingsAndAnchorsTest : public testing::Test {
protected:
    // COM must be initialized on this thread before the engine is acquired.
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        engine = TranslationEngineOwner::Acquire("English to Japanese");
    }
    void TearDown() override {
        // The engine reference is released while COM is still initialized; the fixture's own
        // destructor would release it only after CoUninitialize.
        engine = nullptr;
        CoUninitialize();
    }

    // `splits` sets how the text is cut before the tokenizer reads it. The chain shares the
    // scheme, ids and store of the ChainOnText object, which is declared first and so outlives it.
    std::u16string rewrite(const std::u16string& page, std::vector<size_t> splits = {}) {
        ChainOnText chain(page, std::move(splits));
        // The chain's own tokenizer reads the text; the test's is left unused.
        HTMLHandAChain handA(chain.text.get(), &chain.scheme, &chain.ids, &chain.store,
                             engine.get(), u"utf-8");
        handA.StartOfBody().SetHeaderHTML({});
        return chain.Output(handA);
    }

    StandInForPages standIn;
    ComPtr<IDispatch> engine;
};

struct Case {
    const char* name;
    std::u16string page;
    std::u16string rewritten;
};

// Opens each expected translation except the one in TITLE, whose content is plain text and would
// show a tag as characters.
const std::u16string kFont = u"<FONT COLOR=\"#803030\">";

// The translation comes right before the tag that ends the element, be it the end tag or, for an
// anchor, a "<p>" it cannot hold. The original text stays in place, so a row differs from its
// input only by insertions. In the XMP and IFRAME row only the H2 after them gains one, since
// elements inside raw text are not marked.
TEST_F(HeadingsAndAnchorsTest, TranslationsFollowTheTextOfHeadingsAnchorsTermsAndTheTitle) {
    for (const Case& c : std::initializer_list<Case>{
             {"heading in the body", u"<body><h1>The dog</h1><p>The cat</p>",
              u"<body><h1>The dog" + kFont + u" 犬</FONT></h1><p>The cat</p>"},
             {"title in the head", u"<head><title>A dog</title></head>",
              u"<head><title>A dog 犬</title></head>"},
             {"anchor holding bold text", u"<body><a href=x>a <b>good</b> dog</a>",
              u"<body><a href=x>a <b>good</b> dog" + kFont + u" 良い犬</FONT></a>"},
             {"anchor ended by a tag it cannot hold", u"<body><a href=x>good dog<p>cat</p>",
              u"<body><a href=x>good dog" + kFont + u" 良い犬</FONT><p>cat</p>"},
             {"term", u"<body><dl><dt>cat</dt><dd>dog</dd></dl>",
              u"<body><dl><dt>cat" + kFont + u" 猫</FONT></dt><dd>dog</dd></dl>"},
             {"left open at the end", u"<body><h2>big dog",
              u"<body><h2>big dog" + kFont + u" 大きい犬</FONT>"},
             {"references reach the engine as characters", u"<body><h3>AT&amp;T &lt;b&gt;</h3>",
              u"<body><h3>AT&amp;T &lt;b&gt;" + kFont + u" で&amp;T&lt;b&gt;</FONT></h3>"},
             {"blank runs are not translated", u"<body><a href=x> <img src=i> </a>",
              u"<body><a href=x> <img src=i> </a>"},
             {"code in a heading is neither translated nor sent",
              u"<body><h1>The <code>--tool</code> dog</h1>",
              u"<body><h1>The <code>--tool</code> dog" + kFont + u" 犬</FONT></h1>"},
             {"an anchor of code only",
              u"<body><a href=x><kbd>cat</kbd> <samp>dog</samp></a><h2><pre>cat</pre></h2>",
              u"<body><a href=x><kbd>cat</kbd> <samp>dog</samp></a><h2><pre>cat</pre></h2>"},
             {"elements inside what a browser reads as text",
              u"<body><xmp><h1>dog</h1></xmp><iframe><a href=x>cat</a></iframe><h2>dog</h2>",
              u"<body><xmp><h1>dog</h1></xmp><iframe><a href=x>cat</a></iframe><h2>dog" + kFont +
                  u" 犬</FONT></h2>"},
             {"an anchor whose value is left open", u"<body><a title=\"x>The dog</a>",
              u"<body><a title=\"x>The dog</a>"},
         }) {
        std::u16string rewritten = rewrite(c.page);
        // The BASE and header are the start-of-body filter's; none is set here.
        EXPECT_EQ(rewritten, c.rewritten) << c.name;
        // Compared with the first result rather than the table, so this check fails only when
        // cutting the input changes the output.
        EXPECT_EQ(rewrite(c.page, {1}), rewritten) << c.name << ", a character a time";
    }
}

// A failed translation must not cost the page its text, nor leave an empty FONT element behind;
// the failure shows only in the log.
TEST_F(HeadingsAndAnchorsTest, AFailingEngineLeavesTheTextAsItIsAndIsLogged) {
    ComPtr<IEngineOptions> options;
    ComPtr<IDispatch> current;
    // These are ASSERTs because the steps after them use the pointers obtained here, and a page
    // rewritten without the fault set would prove nothing.
    ASSERT_EQ(engine.query<ITranslationEngine3>()->GetPreferences(current.put()), S_OK);
    options = current.query<IEngineOptions>();
    ASSERT_EQ(options->SetOption(ComBstr(std::u16string_view(u"StandInFaults")).get(),
                                 ComBstr(std::u16string_view(u"translateStringFails")).get()),
              S_OK);
    // Capturing starts after the option is set, so the log holds what the rewriting wrote.
    testing::internal::CaptureStderr();
    EXPECT_EQ(rewrite(u"<body><h1>The dog</h1><a href=x>cat</a>"),
              u"<body><h1>The dog</h1><a href=x>cat</a>");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("could not translate"), std::string::npos) << log;
}

} // namespace
