/*
 * Merges a small page with its translation through ProxyShowBothFormatter and checks the page that
 * comes out. The helper feeds the page's own text in through a ProxyTranslationSource and the
 * translation through a ChainOnText, the formatter's two inputs. One test pins the exact output
 * for blocks that match; the other takes blocks that do not match up and asks only that no word is
 * lost.
 */
#include "webproxy/markup/proxyshowbothformatter.h"

#include "webproxy/markup/chaintesting.h"

#include "framework/textconversions.h"

#include <gtest/gtest.h>

namespace {

// The page as the engine read it, and its translation as the engine wrote
// it, merged.
std::u16string merge(const std::u16string& source, const std::u16string& translated,
                     std::vector<size_t> splits = {}) {
    StringBytes bytes(WideToMultiByteInCodePage(source, 65001));
    ComPtr<ProxyTranslationSource> page = MakeComObject<ProxyTranslationSource>(
        &bytes, ResponseHead("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8"),
        ProxyTranslationSource::kKeepMirror);
    // The formatter's source side gets only what was already read from this object, and waits
    // while there is none and the page is not read through. Everything here runs on one thread, so
    // the page is read to its end first.
    ReadAllSource(*page);
    ChainOnText chain(translated, std::move(splits));
    ProxyShowBothFormatter formatter;
    formatter.SetSource(chain.tokenizer.get());
    formatter.SetTokenIdSource(&chain.ids);
    formatter.SetTextStore(&chain.store);
    formatter.SourceProducer().SetSource(page.get());
    return chain.Output(formatter);
}

const std::u16string kFont = u"<FONT COLOR=\"#803030\">";

struct Case {
    const char* name;
    std::u16string source;
    std::u16string translated;
    // The exact output expected; left empty in the second test, which does not compare it.
    std::u16string merged;
};

// The translation goes inside the block, before its end tag, parted from the original by a BR and
// wrapped in kFont. No BR is added after one the page already has or inside an option, and a title
// gets the bare text.
TEST(ProxyShowBothFormatter, EachBlockOfThePageIsFollowedByItsTranslation) {
    // In the blanks case the page has one blank after the image and the translation brings its
    // two, so three stand there; with no words to show, neither BR nor FONT is added.
    for (const Case& c : std::initializer_list<Case>{
             {"paragraph", u"<body><p>A dog.</p>", u"<body><p>犬。</p>",
              u"<body><p>A dog.<BR>" + kFont + u"犬。</FONT></p>"},
             {"only markup and blanks", u"<body><p> <img src=x> </p>",
              u"<body><p> <img src=x> </p>", u"<body><p> <img src=x>   </p>"},
             {"no extra break after a BR", u"<body><p>dog<br></p>", u"<body><p><br>犬</p>",
              u"<body><p>dog<br>" + kFont + u"犬</FONT></p>"},
             {"no break in a list", u"<body><select><option>big</option></select>",
              u"<body><select><option>大きい</option></select>",
              u"<body><select><option>big" + kFont + u"大きい</FONT></option></select>"},
             {"title", u"<head><title>Dog</title></head>", u"<head><title>犬</title></head>",
              u"<head><title>Dog犬</title></head>"},
             {"the page's inline tags, not the translation's", u"<body><p>a <b>good</b> dog</p>",
              u"<body><p><b>良い</b>犬</p>",
              u"<body><p>a <b>good</b> dog<BR>" + kFont + u"良い犬</FONT></p>"},
             {"references of the translation stay", u"<body><p>AT&amp;T</p>",
              u"<body><p>で&amp;T</p>", u"<body><p>AT&amp;T<BR>" + kFont + u"で&amp;T</FONT></p>"},
         }) {
        EXPECT_EQ(merge(c.source, c.translated), c.merged) << c.name;
        // The same translation cut into pieces must merge to the same page, so the result may not
        // depend on where the engine's output is split.
        EXPECT_EQ(merge(c.source, c.translated, {1}), c.merged) << c.name << ", a character a time";
    }
}

TEST(ProxyShowBothFormatter, BlocksOutOfOrderOrMissingLoseNoText) {
    for (const Case& c : std::initializer_list<Case>{
             {"swapped", u"<body><p>one</p><div>two</div>", u"<body><div>二</div><p>一</p>", u""},
             {"a block left out", u"<body><p>one</p><p>two</p><p>three</p>", u"<body><p>一</p>",
              u""},
             {"a block added", u"<body><p>one</p>", u"<body><p>一</p><p>余分</p>", u""},
         }) {
        const std::u16string merged = merge(c.source, c.translated);
        for (std::u16string_view word : {u"one", u"two", u"three", u"一", u"二", u"余分"}) {
            const bool inSource = c.source.find(word) != std::u16string::npos;
            const bool inTranslation = c.translated.find(word) != std::u16string::npos;
            // A word is looked for only if one of the two pages has it. For the block left out,
            // that is the three English words and the first Japanese one.
            if (!inSource && !inTranslation)
                continue;
            EXPECT_NE(merged.find(word), std::u16string::npos)
                << c.name << ": " << WideToMultiByteInCodePage(merged, 65001);
        }
    }
}

} // namespace
