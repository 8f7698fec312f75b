/*
 * Compares generated HTML with expected strings. The table tests go through whole, which makes the
 * calls in the order a caller must keep, while the label cases call the static CellText directly.
 * The remaining tests cover the open-table state across calls and font names that contain quotes
 * and markup.
 */
#include "browser/bar/barresulthtml.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Converting to UTF-8 lets a failed comparison print readable text instead of UTF-16 code units.
std::string text(const std::u16string& wide) {
    return QString::fromStdU16String(wide).toStdString();
}

// One range on each side is enough, since CellText looks only at the first of each; the other
// numbers do not reach the HTML.
WordAlignmentRecord word(WordRange source, WordRange target) {
    return WordAlignmentRecord({source}, {target}, 1, 1, 0, 0);
}

const BarFonts kGothic{u"MS UI Gothic", u"MS UI Gothic", 9, 9};

// A fresh object per call starts with no table open, so the opening tag is present in each result.
std::u16string whole(const TranslatedSentence& sentence, long number, long viewType) {
    BarResultHTML html;
    html.SetFonts(kGothic);
    std::u16string table = html.TableStart(viewType);
    table += html.SentenceRow(sentence, number, viewType);
    return table + html.TableEnd();
}

TEST(BarResultHTML, TheTableOfEachViewType) {
    // The ranges cover the full texts of 7 and 8 characters, so each cell holds a single label
    // with id 0.
    const TranslatedSentence chinese{u"Chinese", u"Japanese", {word({0, 7}, {0, 8})}};
    const std::u16string source =
        u"<td id='E' class='IlSrc' STYLE='font-family:&quot;MS UI Gothic&quot;;font-size:9.0pt;'>"
        u"<div id='SRC0' contentEditable=true tabindex='1'><label "
        u"id='0'>Chinese</label></div></td>";
    const std::u16string target =
        u"<td id='J' class='IlTrg' STYLE='font-family:&quot;MS UI Gothic&quot;;font-size:9.0pt;'>"
        u"<div><label id='0'>Japanese</label></div></td>";
    // The side by side cells differ from the others only in their class. The class names are five
    // characters long, hence the 5; the old name must occur in the cell, or find returns npos and
    // replace throws.
    auto sideBySide = [](std::u16string cell, const char16_t* from, const char16_t* to) {
        cell.replace(cell.find(from), 5, to);
        return cell;
    };
    struct Case {
        const char* what;
        TranslatedSentence sentence;
        long number;
        long viewType;
        std::u16string html;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"interlinear", chinese, 0, eInterlinear,
              u"<table cols=1><tbody id='G'><tr id='S0'><th rowspan='2'><div>1</div></th>" +
                  source + u"</tr><tr id='S0'>" + target + u"</tr></tbody></table>"},
             {"side by side", chinese, 0, eSideBySide,
              u"<table cols=3><tbody id='G'><tr id='S0'><th rowspan='1'><div>1</div></th>" +
                  sideBySide(source, u"IlSrc", u"SsSrc") + sideBySide(target, u"IlTrg", u"SsTrg") +
                  u"</tr></tbody></table>"},
             {"source only", chinese, 0, eSourceOnly,
              u"<table cols=2><tbody id='G'><tr id='S0'><th rowspan='1'><div>1</div></th>" +
                  source + u"</tr></tbody></table>"},
             {"target only", chinese, 0, eTargetOnly,
              u"<table cols=2><tbody id='G'><tr id='S0'><th rowspan='1'><div>1</div></th>" +
                  target + u"</tr></tbody></table>"},
         })
        EXPECT_EQ(whole(c.sentence, c.number, c.viewType), c.html) << c.what;

    // Number 9 tells the two ways of counting apart: the row and SRC ids keep 9, while the heading
    // and the tab index show 10. Both interlinear rows carry the id S9.
    const std::u16string ninth = whole(chinese, 9, eInterlinear);
    EXPECT_NE(ninth.find(u"<tr id='S9'><th rowspan='2'><div>10</div>"), std::u16string::npos);
    EXPECT_NE(ninth.find(u"</tr><tr id='S9'>"), std::u16string::npos);
    EXPECT_NE(ninth.find(u"<div id='SRC9' contentEditable=true tabindex='10'>"),
              std::u16string::npos);
}

TEST(BarResultHTML, WordsAreLabelledAndTextsEscaped) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<WordAlignmentRecord> words;
        std::u16string cell;
    };
    // In the overlap case word 0 covers 0 to 4 and word 1 covers 2 to 6, so both labels close at 4
    // and word 1 opens again around ef. Beyond the text, 1 + 9 is cut to 3, and the word starting
    // at 7 gets no label. In the markup case the range 0 to 8 counts raw characters, so the label
    // encloses the whole escaped tag.
    for (const Case& c : std::initializer_list<Case>{
             {"two words at one place, the higher index outside",
              u"abcdefgh",
              {word({0, 1}, {0, 1}), word({3, 2}, {0, 1}), word({0, 1}, {0, 1}),
               word({0, 1}, {0, 1}), word({3, 2}, {0, 1})},
              u"<label id='3'><label id='2'><label id='0'>a</label></label></label>bc"
              u"<label id='4'><label id='1'>de</label></label>fgh"},
             {"a word ending where the next starts",
              u"abcdefgh",
              {word({2, 3}, {0, 1}), word({5, 2}, {0, 1})},
              u"ab<label id='0'>cde</label><label id='1'>fg</label>h"},
             {"overlapping words nest",
              u"abcdefgh",
              {word({0, 4}, {0, 1}), word({2, 4}, {0, 1})},
              u"<label id='0'>ab<label id='1'>cd</label></label><label id='1'>ef</label>gh"},
             {"an empty target range labels neither cell", u"abc", {word({0, 2}, {0, 0})}, u"abc"},
             {"a range beyond the text is cut at its end",
              u"abc",
              {word({1, 9}, {0, 1}), word({7, 1}, {0, 1})},
              u"a<label id='0'>bc</label>"},
             {"markup in the text is shown as text",
              u"<script>x()</script> & <div onclick=\"y\">",
              {word({0, 8}, {0, 1})},
              u"<label id='0'>&lt;script&gt;</label>x()&lt;/script&gt; &amp; &lt;div "
              u"onclick=&quot;y&quot;&gt;"},
         }) {
        // The target ranges matter only by being empty or not, because the source side is the one
        // built here.
        const TranslatedSentence sentence{c.text, u"x", c.words};
        EXPECT_EQ(text(BarResultHTML::CellText(sentence, true)), text(c.cell)) << c.what;
    }
}

TEST(BarResultHTML, OneTableIsOpenAtATime) {
    // One object serves the whole test, because the flag carried from call to call is what it
    // checks.
    BarResultHTML html;
    EXPECT_EQ(html.TableEnd(), u"");
    EXPECT_EQ(html.TableStart(eSideBySide), u"<table cols=3>");
    EXPECT_EQ(html.TableStart(eInterlinear), u"") << "already open";
    EXPECT_EQ(html.TableEnd(), u"</table>");
    EXPECT_EQ(html.TableEnd(), u"");
    // The table was closed above, so this start is answered again; 7 is none of the view types and
    // takes the default branch.
    EXPECT_EQ(html.TableStart(7), u"<table cols=3>") << "rows always have a table";
}

TEST(BarResultHTML, FontNamesCannotLeaveTheStyle) {
    BarResultHTML html;
    // The source name tries to end the single-quoted STYLE attribute, the target name to end the
    // tag. The sizes differ so that 10.0pt can come only from the target cell.
    html.SetFonts({u"A' onmouseover='x", u"B\"><script>", 9, 10});
    const std::u16string row = html.SentenceRow(TranslatedSentence{u"s", u"t", {}}, 0, eSideBySide);
    EXPECT_EQ(row.find(u"onmouseover='"), std::u16string::npos);
    EXPECT_EQ(row.find(u"<script>"), std::u16string::npos);
    EXPECT_NE(row.find(u"font-size:10.0pt;"), std::u16string::npos);
}

} // namespace
