/*
 * Builds repeatable random web pages and serves them up in several charsets. PageWriter appends
 * markup to one string, drawing each choice from a seeded generator, so the same seed and
 * arguments give the same page. MakePageCorpus takes the charsets in turn, picks where the charset
 * is declared, has a page written in UTF-8 and converts it, keeping both the text and the
 * converted bytes. MakePageText gives the UTF-8 text alone, with no declaration.
 */
#include "webproxy/markup/pagecorpus.h"

#include "platform/testing/iconvconverter.h"

#include <functional>
#include <random>

namespace {

// These words go to windows-1252 pages, so each character must exist in that charset. A word added
// here has to keep to that.
const char* const kLatinWords[] = {"the",   "café",  "Müller", "naïve", "garçon", "über",
                                   "price", "€ 12",  "señor",  "crème", "brûlée", "déjà",
                                   "link",  "table", "form",   "words", "and",    "of"};
// Shared by the Shift-JIS, EUC-JP and ISO-2022-JP pages, so a new word must be encodable in all
// three.
const char* const kJapaneseWords[] = {
    "日本語",     "の",       "文章",   "を", "変換", "します", "東京", "会議",
    "ありがとう", "カタカナ", "ＡＢＣ", "と", "text", "(123)",  "、",   "。"};
// Used with UTF-8 alone, since no single older charset in the table holds this mix. The emoji and
// the clef lie beyond U+FFFF: four bytes in UTF-8, a surrogate pair in UTF-16.
const char* const kAnyWords[] = {"the",  "日本語", "café", "😀", "€",     "Ω",
                                 "中文", "한국어", "ﬁ",    "𝄞", "words", "and"};

// Writes one page at a time into `out_`. The helpers that write markup append to it, while word()
// and words() only return text. They all draw from `random_`, so adding, removing or moving a draw
// changes what comes after it for the same seed.
class PageWriter {
public:
    PageWriter(unsigned seed, std::string repertoire)
        : random_(seed), repertoire_(std::move(repertoire)) {}

    // `longTag`: the body starts with an image whose address is longer than 65535 characters.
    std::string Page(size_t bytes, const std::string& metaCharset, bool endOpenComment,
                     bool longTag = false) {
        // Only the text starts afresh; the generator runs on, so a second call on the same writer
        // gives a different page.
        out_.clear();
        if (pick(3) == 0)
            out_ += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n";
        out_ += pick(2) ? "<html>\n<head>\n" : "<HTML><HEAD>";
        if (!metaCharset.empty())
            out_ += metaCharset;
        out_ += "<title>" + words(4) + "</title>\n";
        if (pick(2))
            out_ += "<style type=\"text/css\">\np > b { color: red } /* <b> */\n</style>\n";
        script();
        out_ += "</head>\n";
        if (pick(4) == 0) {
            frames();
        } else {
            out_ += pick(2) ? "<body bgcolor=\"#ffffff\">\n" : "<BODY>";
            if (longTag)
                out_ += "<img alt=\"inline\" src=\"data:image/png;base64," +
                        std::string(70000, 'Q') + "\">\n";
            // The size is checked between blocks, so the last block may run past `bytes`. It
            // counts UTF-8 bytes and includes the head already written, not the length after
            // conversion to another charset.
            while (out_.size() < bytes)
                block(0);
            out_ += "</body>\n";
        }
        out_ += "</html>\n";
        // With no closing mark, this comment runs from after the html end tag to the end of the
        // page.
        if (endOpenComment)
            out_ += "<!-- left open " + words(3);
        return out_;
    }

private:
    // A number from 0 to n - 1; `n` must not be 0. The standard fixes the sequence of mt19937 but
    // not the results of its distributions, so a plain remainder keeps the choice the same across
    // libraries.
    size_t pick(size_t n) { return random_() % n; }

    std::string word() {
        if (repertoire_ == "latin")
            return kLatinWords[pick(std::size(kLatinWords))];
        if (repertoire_ == "japanese")
            return kJapaneseWords[pick(std::size(kJapaneseWords))];
        return kAnyWords[pick(std::size(kAnyWords))];
    }

    std::string words(size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) {
            // About one gap in nine is a line break instead of a space, so text also wraps in the
            // middle of a sentence or an attribute value.
            if (i)
                text += pick(9) ? " " : "\n";
            text += word();
        }
        return text;
    }

    void script() {
        // The first two hold tags and comparison signs inside script code, which must not be read
        // as markup.
        const std::string scripts[] = {
            std::string("<script type=\"text/javascript\">\ndocument.write('<p>written</p>');\n") +
                "if (a < b && c > d) { x = '</b>'; }\n</script>\n",
            "<SCRIPT LANGUAGE=\"JavaScript\"><!--\nvar s = \"<a href='x'>\";\n// --></SCRIPT>\n",
            "<script src=\"lib.js\"></script>\n",
            "<script>\n</script>\n",
        };
        out_ += scripts[pick(std::size(scripts))];
    }

    void frames() {
        out_ += "<frameset cols=\"20%,80%\">\n<frame src=\"menu.html\" name=\"menu\">\n"
                "<frame src=\"/main.html\" name=\"main\">\n<noframes><body><p>" +
                words(5) + "</p></body></noframes>\n</frameset>\n";
    }

    void inlineText() {
        // Eight of the twelve draws pick a special form; the other four fall to the default, one
        // to eight plain words.
        switch (pick(12)) {
        case 0:
            out_ += "<b>" + words(2) + "</b>";
            break;
        case 1:
            out_ += "<a href=\"http://example.com/p?a=1&amp;b=2\" title=\"" + words(2) + "\">" +
                    words(3) + "</a>";
            break;
        // Mixes proper references with a bare "AT&T" and a "&copy" that lacks its semicolon.
        case 2:
            out_ += " &amp; &lt;tag&gt; &nbsp;&copy;&#169;&#x263A; &copy 2024, AT&T ";
            break;
        case 3:
            out_ += " 1 < 2 and 3 > 2 ";
            break;
        case 4:
            out_ += "<img src=\"pic.gif\" alt=\"" + words(2) + "\" width=10>";
            break;
        case 5:
            out_ += "<font color=red size=+1><i>" + words(2) + "</i></font>";
            break;
        case 6:
            out_ += "<span title='a > b'>" + words(2) + "</span>";
            break;
        case 7:
            out_ += "<br>\n";
            break;
        default:
            out_ += words(1 + pick(8));
            break;
        }
        out_ += " ";
    }

    void block(int depth) {
        // Past depth 2 only cases 0 to 5 can be drawn, which leaves out tables, the one block that
        // calls itself. A table at depth 0 can hold one at depth 1 and that one another at depth
        // 2, whose cells, at depth 3, end the recursion.
        switch (depth > 2 ? pick(6) : pick(11)) {
        case 0:
        case 1:
            out_ += "<p>";
            for (size_t i = 1 + pick(6); i > 0; --i)
                inlineText();
            out_ += pick(2) ? "</p>\n" : "\n";
            break;
        case 2:
            out_ += "<h" + std::to_string(1 + pick(6)) + ">" + words(3) + "</h1>\n";
            break;
        case 3:
            out_ += "<ul>\n";
            // The count is drawn once, before the loop. The items have no end tags, so each ends
            // where the next begins or the list closes.
            for (size_t i = 1 + pick(4); i > 0; --i)
                out_ += "<li>" + words(3) + "\n";
            out_ += "</ul>\n";
            break;
        case 4:
            out_ += "<!-- " + words(2) + " <p>not a paragraph</p> -->\n";
            break;
        case 5:
            out_ += "<![CDATA[ raw < text & more ]]>\n";
            break;
        case 6:
        case 7:
            out_ += "<table border=1 cellpadding=\"2\">\n";
            for (size_t row = 1 + pick(3); row > 0; --row) {
                out_ += "<tr>";
                for (size_t cell = 1 + pick(3); cell > 0; --cell) {
                    out_ += "<td>";
                    block(depth + 1);
                    out_ += "</td>";
                }
                out_ += "</tr>\n";
            }
            out_ += "</table>\n";
            break;
        case 8:
            out_ += "<form action=\"/cgi-bin/search\" method=post>\n<input type=text name=q "
                    "value=\"" +
                    words(1) + "\">\n<select name=s><option selected>" + words(1) + "<option>" +
                    words(1) + "</select>\n<textarea name=t rows=3>" + words(2) +
                    " <b>not bold</b></textarea>\n<input type=submit></form>\n";
            break;
        case 9:
            out_ += "<iframe src=\"sub/frame.html\" width=200></iframe>\n";
            break;
        default:
            // The script tag is inside a comment; a reader that missed the comment would swallow
            // the words after it as script.
            out_ += "<div class=\"x\"><!-- <script> --> " + words(4) + "</div>\n";
            break;
        }
    }

    std::mt19937 random_;
    std::string repertoire_;
    std::string out_;
};

struct Charset {
    const char* label;    // as pages name it
    const char* encoding; // iconv
    const char* repertoire;
};

const Charset kCharsets[] = {
    {"utf-8", "UTF-8", "any"},           {"shift_jis", "CP932", "japanese"},
    {"euc-jp", "EUC-JP-MS", "japanese"}, {"iso-2022-jp", "ISO-2022-JP", "japanese"},
    {"windows-1252", "CP1252", "latin"},
};

} // namespace

std::string MakePageText(unsigned seed, size_t bytes, const std::string& repertoire) {
    return PageWriter(seed, repertoire).Page(bytes, "", false);
}

std::vector<CorpusPage> MakePageCorpus(unsigned seed, size_t count) {
    std::vector<CorpusPage> pages;
    std::mt19937 random(seed);
    for (size_t i = 0; i < count; ++i) {
        // Taken in turn, not drawn, so five pages in a row cover the five charsets: page 7 gets
        // entry 2, euc-jp.
        const Charset& charset = kCharsets[i % std::size(kCharsets)];
        // Where the charset is said: in the head, in a META element, nowhere.
        const unsigned declared = random() % 3;
        std::string meta;
        if (declared == 1)
            meta = std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                   charset.label + "\">\n";
        // Mostly 200 to 6199 bytes, and about one time in eight up to 120199, so that some pages
        // are far longer than the others.
        const size_t size = 200 + random() % (random() % 8 == 0 ? 120000 : 6000);
        CorpusPage page;
        page.utf8 =
            PageWriter(unsigned(random()), charset.repertoire).Page(size, meta, random() % 6 == 0);
        page.encoding = charset.encoding;
        // Converted after the META element is in the text, so the declaration is encoded along
        // with the page.
        page.bytes = IconvFromUtf8(charset.encoding, page.utf8);
        page.contentType = declared == 0 ? std::string("text/html; charset=") + charset.label
                                         : std::string("text/html");
        page.name = std::to_string(i) + " " + charset.label + " " +
                    (declared == 0   ? "in the head"
                     : declared == 1 ? "in META"
                                     : "undeclared") +
                    " " + std::to_string(page.bytes.size()) + " bytes";
        pages.push_back(std::move(page));
    }
    return pages;
}
