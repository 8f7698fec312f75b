// Imagers on the offscreen platform with the suite's fonts: rows wrap at the
// window's width in Latin and Japanese text, hit-testing finds the character
// drawn at a point, style markers show by priority, and only what is drawn
// or asked for is laid out. A few drawings are left in the build folder.

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/styledatabase.h"
#include "platform/led/stylemarker.h"
#include "platform/led/trivialimager.h"
#include "platform/led/wordwrappedtextimager.h"
#include "platform/testing/guiapplication.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One face with both Latin and Japanese glyphs, so that mixed rows are measured with the same
// font. At the panes' 96 pixels per inch the default 12 points are 16 pixels.
TextFont TestFont(double points = 12) {
    TextFont font;
    font.fontName = u"IPAGothic";
    font.pointSize = points;
    return font;
}

class ImagerTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because Qt needs a QGuiApplication before
    // fonts can be used or text drawn into an image.
    static void SetUpTestSuite() { StartTestGuiApplication(SuiteFontFolders()); }
};

// A word-wrapped imager over a store of its own, drawn into an image.
class Pane : public WordWrappedTextImager {
public:
    Pane(std::u16string_view text, QSize size) : image(size, QImage::Format_RGB32) {
        image.setDotsPerMeterX(3780); // 96 pixels per inch
        image.setDotsPerMeterY(3780);
        // The image drawn into is also the device measured on, so rows are wrapped at the
        // resolution they are painted at.
        SetMetricsDevice(&image);
        SetDefaultFont(TestFont());
        SetDefaultTextColor(eDefaultTextColor, Qt::black);
        SetDefaultTextColor(eDefaultBackgroundColor, Qt::white);
        // The store is filled before the imager is attached, so the pane starts from the finished
        // text and sees no edit of it.
        store.Replace(0, 0, text.data(), text.size());
        SpecifyTextStore(&store);
        SetWindowRect(QRect(QPoint(0, 0), size));
    }
    // The store is a member and is destroyed before the base class, so the imager has to let go of
    // it here, while both still exist.
    ~Pane() override { SpecifyTextStore(nullptr); }

    QImage& Render() {
        // Gray is neither the background nor a text colour, so a part the imager fails to paint
        // stays visible in the saved picture. The reference returned is to the pane's own image,
        // which the next Render overwrites.
        image.fill(Qt::gray);
        QPainter painter(&image);
        Draw(painter, image.rect(), false);
        return image;
    }
    // Only looks at each element's state. Asking for rows or their count instead would lay the
    // elements out and spoil the figure.
    size_t LaidOutElements() {
        size_t count = 0;
        for (PartitionMarker* e = GetPartition()->GetFirstElement(); e != nullptr;
             e = e->GetNext()) {
            count += static_cast<MultiRowPartitionMarker*>(e)->IsLaidOut() ? 1 : 0;
        }
        return count;
    }
    // Collects the text of each row from the top. GetNextRowReference moves `row` on in place and
    // returns false once there is no next row, and since a row is taken before that is asked, the
    // result has at least one entry.
    std::vector<std::u16string> Rows() {
        std::vector<std::u16string> rows;
        RowReference row = GetRowReferenceContainingPosition(0);
        do {
            rows.push_back(store.GetText(GetStartOfRow(row), GetEndOfRow(row)));
        } while (GetNextRowReference(row));
        return rows;
    }
    using WordWrappedTextImager::CalculateInterLineSpace;

    ChunkedArrayTextStore store{7};
    QImage image;
};

void Save(const QImage& image, const char* name) {
    image.save(QString::fromUtf8(SCREENSHOT_DIR) + "/led-" + name + ".png");
}

// Counts pixels of a colour (within a tolerance) inside a rectangle.
int CountPixels(const QImage& image, const QRect& rect, QColor color) {
    int count = 0;
    // The right and bottom of a QRect are its last pixels inside, hence <=: a rectangle of 200 by
    // 11 is 2200 pixels.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            // Each channel must differ by less than 60, so that softened glyph edges count too.
            // Against pure red (255, 0, 0), the colour (200, 50, 50) counts and (190, 0, 0) does
            // not, being 65 off in red.
            if (std::abs(c.red() - color.red()) < 60 && std::abs(c.green() - color.green()) < 60 &&
                std::abs(c.blue() - color.blue()) < 60) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(ImagerTest, RowsWrapAtTheWindowWidthInEveryScript) {
    struct Case {
        const char* name;
        std::u16string text;
        int width;
    };
    const std::vector<Case> cases = {
        {"English", u"The quick brown fox jumps over the lazy dog again and again.", 120},
        {"Japanese", u"東京へ行きました。今日はとても良い天気でした。明日も晴れるでしょう。", 100},
        {"mixed", u"Qt の文字配置で行を折り返す test です。Mixed 英語と日本語 text.", 110},
        {"one long word", u"Supercalifragilisticexpialidocious", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pane pane(c.text, QSize(c.width, 400));
        std::vector<std::u16string> rows = pane.Rows();
        // None of the texts holds a line feed, so a second row can only come from wrapping.
        ASSERT_GT(rows.size(), 1u);
        std::u16string joined;
        for (const auto& row : rows) {
            joined += row;
        }
        // Joined again, the rows must give the very text: wrapping may neither drop a character,
        // such as the space at a break, nor show one twice.
        EXPECT_EQ(joined, c.text);
        // Every row fits (a row starts no earlier than it may) and starts no
        // line with closing punctuation.
        MultiRowTextImager::RowReference row = pane.GetRowReferenceContainingPosition(0);
        int64_t height = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& info = row.element->GetRows()[row.subRow];
            // The long word has no place to break between words, so the width limit is not checked
            // for it.
            if (c.text != u"Supercalifragilisticexpialidocious") {
                EXPECT_LE(info.width, c.width) << "row " << i;
            }
            EXPECT_NE(rows[i].front(), u'。') << "row " << i;
            height += pane.GetRowHeight(row);
            pane.GetNextRowReference(row);
        }
        // By now every row has been laid out, so the total must be the plain sum of the row
        // heights.
        EXPECT_EQ(pane.GetTotalHeight(), height);
    }
}

TEST_F(ImagerTest, HitTestingFindsTheCharacterDrawnAtAPoint) {
    const std::vector<std::u16string> texts = {
        u"Hello, 世界! ｶﾀｶﾅ and 漢字かな交じり文 wrap here.\nSecond line 二行目",
        u"😀本😀 emoji beside kanji",
    };
    for (const std::u16string& text : texts) {
        Pane pane(text, QSize(130, 300));
        // Steps by character, not by UTF-16 unit: an emoji takes two units, so the characters of
        // the second text start at 0, 2, 3, 5 and so on. A hit inside a pair would have no
        // character of its own to return.
        for (size_t p = 0; p < text.size(); p = pane.FindNextCharacter(p)) {
            QRect r = pane.GetCharWindowLocation(p);
            ASSERT_FALSE(r.isEmpty());
            // A line feed has a rectangle to put the caret at, which is checked above, but it is
            // left out of the hit test.
            if (text[p] == u'\n') {
                continue;
            }
            // The left quarter of a character puts the caret before it.
            QPoint left(r.left() + r.width() / 4, r.center().y());
            EXPECT_EQ(pane.GetCharAtWindowLocation(left), p)
                << "position " << p << " at " << left.x() << "," << left.y();
        }
        // Below the text: its end; above the window: the first row.
        EXPECT_EQ(pane.GetCharAtWindowLocation(QPoint(5, 290)), text.size());
        EXPECT_EQ(pane.GetCharAtWindowLocation(QPoint(5, -10)), 0u);
    }
}

TEST_F(ImagerTest, StyleMarkersShowByPriority) {
    // Both markers below set the same two parts, colour and underline, so where they overlap only
    // the priority can decide which one shows.
    class Marked : public TrivialFontSpecStyleMarker {
    public:
        Marked(QColor color, int priority) : fPriority(priority) {
            IncrementalTextFont style;
            style.textColor = color;
            style.underline = true;
            SetStyle(style);
        }
        int GetPriority() const override { return fPriority; }

    private:
        int fPriority;
    };
    // The store takes markers together with an owner; this one only has to name its store, which
    // is filled in once the pane exists.
    struct Owner : MarkerOwner {
        ChunkedArrayTextStore* store = nullptr;
        ChunkedArrayTextStore* PeekAtTextStore() const override { return store; }
    } owner;
    Pane pane(u"WWWW WWWW WWWW", QSize(300, 40));
    owner.store = &pane.store;
    pane.store.AddMarkerOwner(&owner);
    Marked sentence(Qt::red, 1);
    Marked word(Qt::blue, 2);
    // The third argument is a length, not an end: 5 and 9 cover positions 5 to 13, the second and
    // third words, while 10 and 4 cover just the third.
    pane.store.AddMarker(&sentence, 5, 9, &owner); // "WWWW WWWW"
    pane.store.AddMarker(&word, 10, 4, &owner);    // the last word: blue over red
    QImage& image = pane.Render();
    Save(image, "style-markers");
    // Spans the boxes of the first and last character of [from, to), so it is right only while
    // both stand on the same row.
    auto area = [&](size_t from, size_t to) {
        QRect a = pane.GetCharWindowLocation(from);
        QRect b = pane.GetCharWindowLocation(to - 1);
        return QRect(a.topLeft(), b.bottomRight());
    };
    EXPECT_EQ(CountPixels(image, area(0, 4), Qt::red), 0);
    EXPECT_EQ(CountPixels(image, area(0, 4), Qt::blue), 0);
    EXPECT_GT(CountPixels(image, area(5, 9), Qt::red), 20);
    // No red at all may be left under the blue: the underline of the lower marker must give way
    // along with its text colour.
    EXPECT_EQ(CountPixels(image, area(10, 14), Qt::red), 0);
    EXPECT_GT(CountPixels(image, area(10, 14), Qt::blue), 20);

    // Moving the word marker shows at once: the layout is not kept stale.
    pane.store.SetMarkerRange(&word, 0, 4);
    pane.Render();
    EXPECT_GT(CountPixels(image, area(0, 4), Qt::blue), 20);
    // The sentence marker was never moved and still covers the last word, so its red comes through
    // once the blue one is gone.
    EXPECT_GT(CountPixels(image, area(10, 14), Qt::red), 20);
    // The markers are locals that die before the pane and its store, so the store must give them
    // up first. Their owner is taken out last, once no marker belongs to it.
    pane.store.RemoveMarker(&word);
    pane.store.RemoveMarker(&sentence);
    pane.store.RemoveMarkerOwner(&owner);
}

TEST_F(ImagerTest, AStyleDatabaseSetsFontsOfRanges) {
    Pane pane(u"small BIG small", QSize(400, 80));
    StyleDatabase styles(pane.store);
    IncrementalTextFont big;
    big.pointSize = 30;
    // The range 6 to 9 is the word BIG, end excluded, so position 7 lies inside it and position 2
    // outside.
    styles.SetStyleInfo(6, 9, big);
    EXPECT_EQ(styles.GetStyleInfo(7).pointSize, 30);
    EXPECT_FALSE(styles.GetStyleInfo(2).pointSize);
    const QRect small = pane.GetCharWindowLocation(0);
    const QRect large = pane.GetCharWindowLocation(7);
    // The face has Latin letters of one width, so 30 points against 12 make a letter 2.5 times as
    // wide; asking for more than twice leaves room for rounding.
    EXPECT_GT(large.width(), small.width() * 2);
    IncrementalTextFont red;
    red.textColor = Qt::red;
    // Names a colour only. Laid over a range that already has a size, it must add to that style
    // and not replace it, which is why the size at 7 is checked again.
    styles.SetStyleInfo(0, pane.store.GetLength(), red); // over the big run and around it
    EXPECT_EQ(styles.GetStyleInfo(7).pointSize, 30);
    EXPECT_EQ(styles.GetStyleInfo(7).textColor, QColor(Qt::red));
    EXPECT_EQ(styles.GetStyleInfo(1).textColor, QColor(Qt::red));
    pane.store.Replace(pane.store.GetLength(), pane.store.GetLength(), u"!"); // typed at the end
    // An insertion at the very end touches the last run from outside, and the new character must
    // still take on its style.
    EXPECT_EQ(styles.GetStyleInfo(pane.store.GetLength() - 1).textColor, QColor(Qt::red));
    Save(pane.Render(), "style-database");
}

// A pane closing leaves its partition with the store, seeing nothing of it,
// until the text next changes; its laid-out rows go with it.
TEST_F(ImagerTest, ALeavingImagersPartitionStaysWithTheStoreUntilTheTextChanges) {
    Pane pane(u"one\ntwo\nthree", QSize(200, 100));
    pane.Render();
    const size_t elements = pane.GetPartition()->GetElementCount();
    ASSERT_EQ(elements, 3u);
    // The pane's destructor makes the same call again at the end of the test, so it has to work
    // with no store attached as well.
    pane.SpecifyTextStore(nullptr);
    EXPECT_TRUE(pane.store.GetMarkerOwners().empty());
    // Each of the three lines is one element, and each element is a marker in the store. The
    // markers outlive their owner's registration, and the insertion below is what clears them
    // away.
    EXPECT_EQ(pane.store.GetMarkerCount(), elements);
    pane.store.Replace(0, 0, u"x");
    EXPECT_EQ(pane.store.GetMarkerCount(), 0u);
}

TEST_F(ImagerTest, OnlyWhatIsDrawnOrAskedForIsLaidOut) {
    std::u16string text;
    // Each line is 11 units long, so the text has 220,000 units in 20,000 elements, far more than
    // a window 120 pixels high can show.
    for (int i = 0; i < 20000; ++i) {
        text += u"Line " + std::u16string(1, char16_t(u'a' + i % 26)) + u" 行です\n";
    }
    Pane pane(text, QSize(200, 120));
    // Attaching a store and setting the window must not lay anything out; the first drawing does
    // that.
    EXPECT_EQ(pane.LaidOutElements(), 0u);
    pane.Render();
    const size_t afterFirstScreen = pane.LaidOutElements();
    EXPECT_GT(afterFirstScreen, 3u);
    EXPECT_LT(afterFirstScreen, 20u);
    // A jump to the middle lays out what shows there only.
    pane.ScrollToShowRange(text.size() / 2, text.size() / 2);
    pane.Render();
    // Allows for the first screen, a second one of the same size in the middle, and two more
    // elements that may be partly in view.
    EXPECT_LT(pane.LaidOutElements(), 2 * afterFirstScreen + 2);
    const size_t top = pane.GetMarkerPositionOfStartOfWindow();
    EXPECT_LE(top, text.size() / 2);
    EXPECT_GT(pane.GetMarkerPositionOfEndOfWindow(), text.size() / 2);
    // An edit re-lays out the element it touched, no other.
    const size_t before = pane.LaidOutElements();
    pane.store.Replace(top + 2, top + 2, u"xyz");
    // The count is taken before anything is drawn again: the touched element has lost its rows and
    // gets new ones only when asked, so exactly one is missing.
    EXPECT_EQ(pane.LaidOutElements(), before - 1);
    EXPECT_EQ(pane.GetMarkerPositionOfStartOfWindow(), top); // the top row stays
}

TEST_F(ImagerTest, TheSpaceBelowAnElementIsPartOfItsHeightAndDrawnByItsHook) {
    class Gapped : public Pane {
    public:
        using Pane::Pane;
        int CalculateInterLineSpace(const PartitionMarker*) override { return 11; }
        void DrawInterLineSpace(int space, QPainter& painter, const QRect& rect, bool,
                                bool) override {
            painter.fillRect(rect, Qt::green);
            drawn.push_back(space);
        }
        std::vector<int> drawn;
    };
    Gapped pane(u"one\ntwo\nthree", QSize(200, 200));
    // The row's own height leaves the gap out; the gap is added once for each element, below its
    // last row.
    const int64_t rowHeight = pane.GetRowHeight(pane.GetRowReferenceContainingPosition(0));
    QImage& image = pane.Render();
    EXPECT_EQ(pane.GetTotalHeight(), 3 * (rowHeight + 11)); // exact once drawn
    Save(image, "interline-space");
    // One call for each element, the last one included, though nothing follows it.
    EXPECT_EQ(pane.drawn, (std::vector<int>{11, 11, 11}));
    // The band right below the first row is 11 pixels high and as wide as the window. All of its
    // 2200 pixels must be green, so no text or background may be painted over it.
    EXPECT_EQ(CountPixels(image, QRect(0, int(rowHeight), 200, 11), Qt::green), 200 * 11);
    // Position 4 is the start of "two", after the three letters and the line feed of the first
    // line.
    EXPECT_EQ(pane.GetCharWindowLocation(4).top(), rowHeight + 11);
}

TEST_F(ImagerTest, CharactersMadeZeroWidthTakeNoRoom) {
    class Hiding : public Pane {
    public:
        using Pane::Pane;
        // `start` is where the text handed in begins in the store, so start + i is a store
        // position and just the text's first three characters are hidden. Each is swapped for one
        // zero-width space and not removed, which keeps the length and so every later position the
        // same.
        void PrepareTextForLayout(size_t start, std::u16string& text) override {
            for (size_t i = 0; i < text.size(); ++i) {
                if (start + i < 3) {
                    text[i] = u'\u200B';
                }
            }
        }
    };
    // The override does not apply yet while Pane's constructor runs. That does no harm, since
    // nothing is laid out until a location is asked for below.
    Hiding hidden(u"   indented", QSize(300, 40));
    Pane shown(u"   indented", QSize(300, 40));
    EXPECT_EQ(hidden.GetCharWindowLocation(3).left(), 0);
    EXPECT_GT(shown.GetCharWindowLocation(3).left(), 5);
}

TEST_F(ImagerTest, TrivialImagersMeasureAndDrawInARectangle) {
    QImage image(300, 100, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    TextFont font = TestFont(10);
    TrivialImager line(&image, u"short\na much longer line", QRect(0, 0, 300, 100), font,
                       Qt::white);
    QSize size = line.GetTextSize();
    TrivialImager longer(&image, u"a much longer line", QRect(0, 0, 300, 100), font, Qt::white);
    // The text of two lines is as wide as its wider line and as high as both together; the same
    // long line alone gives the figures to compare with.
    EXPECT_EQ(size.width(), longer.GetTextSize().width());
    EXPECT_EQ(size.height(), 2 * longer.GetTextSize().height());

    TrivialWordWrappedImager wrapped(&image, u"a much longer line", QRect(0, 0, 60, 100), font,
                                     QColor(255, 255, 208));
    // Higher than two lines, so the long line must have been broken at least twice in the 60
    // pixels.
    EXPECT_GT(wrapped.GetTextSize().height(), size.height());
    image.fill(Qt::black);
    QPainter painter(&image);
    wrapped.DrawText(painter);
    // The painter is ended before the pixels are read and the image saved.
    painter.end();
    // In a rectangle 60 by 100 at the origin, (59, 99) is the last pixel inside, and the one at x
    // = 61 lies just beyond it.
    EXPECT_EQ(image.pixelColor(59, 99),
              QColor(255, 255, 208));                       // the background fills the rectangle
    EXPECT_EQ(image.pixelColor(61, 10), QColor(Qt::black)); // and nothing outside it
    Save(image, "trivial-wrapped");
}

// A printer lays text out at its own resolution: the same rows, more pixels.
TEST_F(ImagerTest, LaysOutForTheDevicesResolution) {
    auto imageAt = [](int dotsPerInch) {
        QImage image(10, 10, QImage::Format_RGB32);
        // An inch is 0.0254 metres, so 96 dots per inch are 3779.5 per metre, rounded to 3780, and
        // 600 are 23622.
        image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
        return image;
    };
    QImage screen = imageAt(96);
    QImage printer = imageAt(600);
    const std::u16string text = u"A sentence of the document and its 翻訳 beside it.";
    TrivialWordWrappedImager onScreen(&screen, text, QRect(0, 0, 200, 1000), TestFont(10),
                                      Qt::white);
    TrivialWordWrappedImager onPaper(&printer, text, QRect(0, 0, 200 * 600 / 96, 1000),
                                     TestFont(10), Qt::white);
    const double ratio =
        double(onPaper.GetTextSize().height()) / double(onScreen.GetTextSize().height());
    // The paper's rectangle is wider by the same factor, 200 * 600 / 96 = 1250 pixels, so the rows
    // break at about the same places and the height should grow by 6.25 too. The tolerance takes
    // up the rounding of heights, which weighs more at the coarse resolution.
    EXPECT_NEAR(ratio, 600.0 / 96, 0.8);
}

// One line of English and Japanese long enough to be wrapped in chunks.
std::u16string LongLine(size_t length) {
    const std::u16string english =
        u"The rows of a long line wrap as they always did, word by word. ";
    const std::u16string japanese = u"長い一行の文章も、いつもと同じ所で折り返されます。";
    std::u16string text;
    // Two English sentences, then a Japanese one, over and over, so that breaks fall both at
    // spaces and between characters. Whole sentences are added, so the result may run past
    // `length`, and with no line feed in it the text is a single element.
    for (int i = 0; text.size() < length; ++i) {
        text += i % 3 == 2 ? japanese : english;
    }
    return text;
}

// Where the rows of a line start when all of it is laid out at once.
std::vector<size_t> RowStartsOfWholeLine(const std::u16string& text, QPaintDevice* device,
                                         int width) {
    // The yardstick for the imager's rows: Qt wraps the full text in one layout, with the same
    // font and device, and none of the imager's code has a part in the result.
    QTextLayout layout(QString::fromStdU16String(text), MakeQFont(TestFont()), device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<size_t> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the next createLine, because it decides where this line
        // ends and the next one starts. An invalid line marks the end of the text.
        line.setLineWidth(width);
        starts.push_back(size_t(line.textStart()));
    }
    layout.endLayout();
    return starts;
}

TEST_F(ImagerTest, ALongLineWrapsAsAWholeAndEditsMendItsRows) {
    const QSize size(300, 200);
    Pane pane(LongLine(30000), size);
    // Fetched anew at each use, as an edit lies between the calls. Asking for the row count brings
    // the rows up to date, so the list read from the element afterwards fits the text as it is
    // now.
    auto element = [&] {
        auto* e = static_cast<MultiRowPartitionMarker*>(pane.GetPartition()->GetFirstElement());
        pane.GetRowCount(e); // laid out
        return e;
    };
    // Checks three things after an edit: the rows start where Qt puts them, each top is the sum of
    // the heights above it, and the total height is the sum of all. The second would catch rows
    // kept from before the edit whose tops were not moved along.
    auto expectWholeLineRows = [&](const std::string& after) {
        SCOPED_TRACE(after);
        const auto& rows = element()->GetRows();
        const std::vector<size_t> expected = RowStartsOfWholeLine(
            pane.store.GetText(0, pane.store.GetLength()), &pane.image, size.width());
        std::vector<size_t> starts;
        int64_t top = 0;
        for (const auto& row : rows) {
            starts.push_back(row.start);
            EXPECT_EQ(row.top, top) << "row " << starts.size() - 1;
            top += row.height;
        }
        EXPECT_EQ(starts, expected);
        EXPECT_EQ(pane.GetTotalHeight(), top);
    };
    // Without this the test could pass on a line laid out in one piece and never reach the code
    // that mends parts.
    ASSERT_TRUE(element()->IsChunked());
    expectWholeLineRows("laid out");

    struct Edit {
        const char* name;
        size_t at;  // thousandths of the text
        size_t cut; // characters replaced
        std::u16string text;
    };
    const std::u16string longWord(300, u'w');
    const std::vector<Edit> edits = {
        {"a letter", 500, 0, u"x"},
        {"a space", 500, 0, u" "},
        {"a kanji", 200, 0, u"漢"},
        {"a letter deleted", 700, 1, u""},
        {"a word pasted", 10, 0, u"pasted "},
        {"a long word", 400, 0, longWord},
        {"the long word cut short", 400, 290, u""},
        {"a stretch deleted", 300, 800, u""},
        {"a stretch replaced", 900, 50, u"短い"},
        {"at the start", 0, 0, u"Start "},
        {"at the end", 1000, 0, u" end"},
    };
    for (const Edit& edit : edits) {
        // Places the edit by share of the current length and pulls it back where the cut would
        // pass the end; the inner min keeps the subtraction from wrapping below zero. Edits build
        // on each other: the long word makes the text 300 longer, so the next edit, again at 400
        // thousandths, starts 120 units into it and cuts its last 180 letters and 110 units
        // beyond.
        const size_t at =
            std::min(pane.store.GetLength() * edit.at / 1000,
                     pane.store.GetLength() - std::min(edit.cut, pane.store.GetLength()));
        pane.store.Replace(at, at + edit.cut, edit.text.data(), edit.text.size());
        expectWholeLineRows(edit.name);
    }
    // Edits made before the rows are asked for again are mended together.
    const size_t middle = pane.store.GetLength() / 2;
    // No rows are asked for between these three, so the element has to remember several changed
    // places. They come out of order, the last one before the others, so the places noted earlier
    // have to move along with the text.
    pane.store.Replace(middle, middle, u"one ");
    pane.store.Replace(middle + 2000, middle + 2010, u"");
    pane.store.Replace(middle - 1000, middle - 1000, u"長い単語");
    expectWholeLineRows("three edits");
}

TEST_F(ImagerTest, ALongLineIsDrawnAndHitTestedAcrossItsParts) {
    const QSize size(300, 200);
    const std::u16string text = LongLine(30000);
    Pane pane(text, size);
    pane.SetDefaultTextColor(MultiRowTextImager::eDefaultSelectedTextBackgroundColor,
                             QColor(0, 0, 160));
    MultiRowTextImager::RowReference row = pane.GetRowReferenceContainingPosition(0);
    const size_t rowCount = pane.GetRowCount(row.element);
    // Makes sure that the row numbers used below, up to 65, exist.
    ASSERT_GT(rowCount, 100u);
    // Rows on both sides of where parts of the line meet, and the last.
    for (size_t subRow : {0u, 30u, 31u, 32u, 33u, 63u, 64u, 65u, unsigned(rowCount - 1)}) {
        SCOPED_TRACE("row " + std::to_string(subRow));
        row.subRow = subRow;
        const size_t start = pane.GetStartOfRow(row);
        const size_t end = pane.GetEndOfRow(row);
        // Locations are relative to the window, so the row is brought into view before its
        // characters are looked up and hit.
        pane.ScrollToShowRange(start, start);
        for (size_t p : {start, start + 1, (start + end) / 2, end - 1}) {
            const QRect r = pane.GetCharWindowLocation(p);
            // The top of a row counts from the start of the text; less the scroll position it must
            // be where the character is found in the window.
            EXPECT_EQ(int64_t(r.top()), pane.GetRowTop(row) - pane.GetVerticalScrollPosition());
            EXPECT_EQ(
                pane.GetCharAtWindowLocation(QPoint(r.left() + r.width() / 4, r.center().y())), p)
                << "position " << p;
        }
    }
    // A selection across a meeting point shows on the rows either side.
    row.subRow = 31;
    // Puts row 31 some 60 pixels below the window's top, so that the rows after it are in view as
    // well.
    pane.ScrollToVerticalPosition(pane.GetRowTop(row) - 60);
    const size_t from = pane.GetStartOfRow(row) + 3;
    row.subRow = 33;
    const size_t to = pane.GetStartOfRow(row) + 3;
    // The selection runs from the fourth character of row 31 to the third of row 33, so row 32 is
    // selected from end to end.
    pane.SetSelection(from, to);
    const QImage& image = pane.Render();
    Save(image, "long-line-selection");
    for (size_t subRow : {31u, 32u}) {
        row.subRow = subRow;
        const int top = int(pane.GetRowTop(row) - pane.GetVerticalScrollPosition());
        // The strip leaves out the left 40 pixels, since row 31 begins with three characters that
        // are not selected.
        EXPECT_GT(
            CountPixels(image, QRect(40, top, 200, pane.GetRowHeight(row)), QColor(0, 0, 160)), 200)
            << "row " << subRow;
    }
    // Scrolled to the end, the window shows it.
    pane.ScrollToShowRange(text.size(), text.size());
    EXPECT_EQ(pane.GetMarkerPositionOfEndOfWindow(), text.size());
    Save(pane.Render(), "long-line-end");
}

// Where every row starts, its top, and the height of all the text.
struct AllRows {
    std::vector<size_t> starts;
    std::vector<int64_t> tops;
    int64_t height = 0;
    bool operator==(const AllRows&) const = default;
};

// Visits every row of every element, so the test of edits calls it on the edited pane only where
// no rows are left for later. Starts and tops are positions in the whole text, which makes two
// panes comparable even when a line feed has split the line in two.
AllRows RowsOf(Pane& pane) {
    AllRows rows;
    for (PartitionMarker* e = pane.GetPartition()->GetFirstElement(); e != nullptr;
         e = e->GetNext()) {
        auto* element = static_cast<MultiRowPartitionMarker*>(e);
        for (size_t row = 0; row < pane.GetRowCount(element); ++row) {
            rows.starts.push_back(pane.GetStartOfRow({element, row}));
            rows.tops.push_back(pane.GetRowTop({element, row}));
        }
    }
    rows.height = pane.GetTotalHeight();
    return rows;
}

// Looks through all the elements, because a line feed typed into the line leaves the rows still to
// be laid out in more than one of them.
bool HasRowsLeft(Pane& pane) {
    for (PartitionMarker* e = pane.GetPartition()->GetFirstElement(); e != nullptr;
         e = e->GetNext()) {
        if (static_cast<MultiRowPartitionMarker*>(e)->HasRowsLeft()) {
            return true;
        }
    }
    return false;
}

TEST_F(ImagerTest, RowsBelowAnEditAreLaidOutLaterAndMeanwhileTheScreenIsRight) {
    // One word repeated in rows of six that it just fills: a letter typed
    // into one pushes a word to the next row, and no row below starts where
    // one did again until a word that takes a row of its own, far below.
    const std::u16string word = u"layout ";
    // Its 36 letters fit in a row of 41, but a word beside it would need 36 + 1 + 6 = 43, so it
    // stands alone. The row after it therefore starts at the same word whatever was pushed along
    // above.
    const std::u16string rowLong = u"layoutlayoutlayoutlayoutlayoutlayout ";
    // The length of one block: 1500 words of 7 units and the row-long word of 37, together 10,537.
    // The words fill exactly 250 rows of six, and the line ends up with 15 blocks.
    constexpr size_t kBlock = 1500 * 7 + 37;
    std::u16string line;
    while (line.size() < 150'000) {
        for (int n = 0; n < 1500; ++n) {
            line += word;
        }
        line += rowLong;
    }
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(MakeQFont(TestFont()), &device);
    const QString six = QString::fromStdU16String(line.substr(0, 6 * word.size() - 1));
    // Room for six words without the last space, 41 letters, and half a letter more: rounding
    // cannot push the sixth word out, yet one typed letter does.
    const QSize size(qCeil(metrics.horizontalAdvance(six) + metrics.horizontalAdvance(u'x') / 2),
                     200);
    Pane pane(line, size);
    // Confirms that the width works out as planned, the second row starting at 42, and lays out
    // the whole line before the first edit.
    ASSERT_EQ(RowsOf(pane).starts[1], 6 * word.size());
    // Each edit is seen on the screen it is made in, beside a pane laid out
    // afresh on the same text; rows are left for later after it unless the
    // rows below started where they did again.
    constexpr size_t kLineFeed = SIZE_MAX; // where the line feed is
    // Both stand for places known only when their turn comes. The line feed, for one, is typed at
    // 75,259 and found at 72,264, after 5 units were put in and 3000 taken out above it.
    constexpr size_t kNearTheEnd = SIZE_MAX - 1;
    struct Edit {
        const char* name;
        size_t at;
        size_t cut; // characters replaced
        std::u16string text;
        bool rowsLeft;
    };
    const std::vector<Edit> edits = {
        {"a letter", 7 * kBlock + 1000, 0, u"x", true},
        {"a letter beside it", 7 * kBlock + 1001, 0, u"y", true},
        {"a line feed below it", 7 * kBlock + 1500, 0, u"\n", true},
        {"a word above, past a row-long word", 6 * kBlock + 100, 0, u"word ", true},
        {"a kanji among the rows left", 9 * kBlock + 500, 0, u"漢", true},
        {"a stretch deleted above", 2 * kBlock + 100, 3000, u"", true},
        {"the line feed taken out", kLineFeed, 1, u"", true},
        {"no edit, the last rows shown", kNearTheEnd, 0, u"", false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::u16string text = pane.store.GetText(0, pane.store.GetLength());
        const size_t at = edit.at == kLineFeed     ? text.find(u'\n')
                          : edit.at == kNearTheEnd ? text.size() - 100
                                                   : edit.at;
        pane.store.Replace(at, at + edit.cut, edit.text.data(), edit.text.size());
        Pane fresh(pane.store.GetText(0, pane.store.GetLength()), size);
        // Reading all rows of the fresh pane first lays it out to the end, so nothing in it is
        // left for later when the two are compared.
        const AllRows freshRows = RowsOf(fresh);
        for (Pane* p : {&pane, &fresh}) {
            // Both windows start at the row holding the edit, found by text position, since row
            // numbers could differ if the edited pane were wrong.
            p->SetTopRowInWindow(p->GetRowReferenceContainingPosition(at));
        }
        EXPECT_EQ(pane.GetMarkerPositionOfStartOfWindow(),
                  fresh.GetMarkerPositionOfStartOfWindow());
        EXPECT_EQ(pane.GetMarkerPositionOfEndOfWindow(), fresh.GetMarkerPositionOfEndOfWindow());
        // Samples every seventh position from the edit to the end of the window.
        for (size_t p = at; p < fresh.GetMarkerPositionOfEndOfWindow(); p += 7) {
            EXPECT_EQ(pane.GetCharWindowLocation(p), fresh.GetCharWindowLocation(p)) << p;
        }
        EXPECT_TRUE(pane.Render() == fresh.Render());
        // Asked after drawing and before any reading of all rows: showing one screen must not have
        // finished the layout. In the last case the text's final rows are shown, which needs the
        // rows above them, so none may be left.
        EXPECT_EQ(HasRowsLeft(pane), edit.rowsLeft);
        if (!edit.rowsLeft) {
            EXPECT_TRUE(RowsOf(pane) == freshRows);
        }
    }
    Save(pane.Render(), "rows-left-for-later");
    // Typed again past a row-long word, and the rows left laid out in slices.
    const size_t typed =
        pane.store.GetText(0, pane.store.GetLength()).find(rowLong, 5 * kBlock) + 100;
    // The place is 100 units past the start of a row-long word of 37, so 63 units into the
    // ordinary words after it, where a letter again shifts the rows below.
    pane.store.Replace(typed, typed, u"z");
    // Asks just for the row of the edit; the assertion then makes sure that the loop below has
    // something left to do.
    pane.GetRowReferenceContainingPosition(typed);
    ASSERT_TRUE(HasRowsLeft(pane));
    // Each call lays out one more slice, and false ends the loop.
    while (pane.LayOutRowsLeft()) {
    }
    EXPECT_FALSE(HasRowsLeft(pane));
    Pane fresh(pane.store.GetText(0, pane.store.GetLength()), size);
    EXPECT_TRUE(RowsOf(pane) == RowsOf(fresh));
    const std::vector<size_t> whole = RowStartsOfWholeLine(
        pane.store.GetText(0, pane.store.GetLength()), &pane.image, size.width());
    // A last check against Qt itself, in case the edited and the fresh pane are wrong in the same
    // way. The line feed is gone by now, so the text is one line again and Qt's single layout
    // applies.
    EXPECT_EQ(RowsOf(pane).starts, whole);
}

} // namespace
