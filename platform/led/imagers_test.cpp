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

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TextFont TestFont(double points = 12) {
    TextFont font;
    font.fontName = u"IPAGothic";
    font.pointSize = points;
    return font;
}

class ImagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartTestGuiApplication(SuiteFontFolders()); }
};

// A word-wrapped imager over a store of its own, drawn into an image.
class Pane : public WordWrappedTextImager {
public:
    Pane(std::u16string_view text, QSize size) : image(size, QImage::Format_RGB32) {
        image.setDotsPerMeterX(3780); // 96 pixels per inch
        image.setDotsPerMeterY(3780);
        SetMetricsDevice(&image);
        SetDefaultFont(TestFont());
        SetDefaultTextColor(eDefaultTextColor, Qt::black);
        SetDefaultTextColor(eDefaultBackgroundColor, Qt::white);
        store.Replace(0, 0, text.data(), text.size());
        SpecifyTextStore(&store);
        SetWindowRect(QRect(QPoint(0, 0), size));
    }
    ~Pane() override { SpecifyTextStore(nullptr); }

    QImage& Render() {
        image.fill(Qt::gray);
        QPainter painter(&image);
        Draw(painter, image.rect(), false);
        return image;
    }
    size_t LaidOutElements() {
        size_t count = 0;
        for (PartitionMarker* e = GetPartition()->GetFirstElement(); e != nullptr;
             e = e->GetNext()) {
            count += static_cast<MultiRowPartitionMarker*>(e)->IsLaidOut() ? 1 : 0;
        }
        return count;
    }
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
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            QColor c = image.pixelColor(x, y);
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
        ASSERT_GT(rows.size(), 1u);
        std::u16string joined;
        for (const auto& row : rows) {
            joined += row;
        }
        EXPECT_EQ(joined, c.text);
        // Every row fits (a row starts no earlier than it may) and starts no
        // line with closing punctuation.
        MultiRowTextImager::RowReference row = pane.GetRowReferenceContainingPosition(0);
        int64_t height = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& info = row.element->GetRows()[row.subRow];
            if (c.text != u"Supercalifragilisticexpialidocious") {
                EXPECT_LE(info.width, c.width) << "row " << i;
            }
            EXPECT_NE(rows[i].front(), u'。') << "row " << i;
            height += pane.GetRowHeight(row);
            pane.GetNextRowReference(row);
        }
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
        for (size_t p = 0; p < text.size(); p = pane.FindNextCharacter(p)) {
            QRect r = pane.GetCharWindowLocation(p);
            ASSERT_FALSE(r.isEmpty());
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
    struct Owner : MarkerOwner {
        ChunkedArrayTextStore* store = nullptr;
        ChunkedArrayTextStore* PeekAtTextStore() const override { return store; }
    } owner;
    Pane pane(u"WWWW WWWW WWWW", QSize(300, 40));
    owner.store = &pane.store;
    pane.store.AddMarkerOwner(&owner);
    Marked sentence(Qt::red, 1);
    Marked word(Qt::blue, 2);
    pane.store.AddMarker(&sentence, 5, 9, &owner); // "WWWW WWWW"
    pane.store.AddMarker(&word, 10, 4, &owner);    // the last word: blue over red
    QImage& image = pane.Render();
    Save(image, "style-markers");
    auto area = [&](size_t from, size_t to) {
        QRect a = pane.GetCharWindowLocation(from);
        QRect b = pane.GetCharWindowLocation(to - 1);
        return QRect(a.topLeft(), b.bottomRight());
    };
    EXPECT_EQ(CountPixels(image, area(0, 4), Qt::red), 0);
    EXPECT_EQ(CountPixels(image, area(0, 4), Qt::blue), 0);
    EXPECT_GT(CountPixels(image, area(5, 9), Qt::red), 20);
    EXPECT_EQ(CountPixels(image, area(10, 14), Qt::red), 0);
    EXPECT_GT(CountPixels(image, area(10, 14), Qt::blue), 20);

    // Moving the word marker shows at once: the layout is not kept stale.
    pane.store.SetMarkerRange(&word, 0, 4);
    pane.Render();
    EXPECT_GT(CountPixels(image, area(0, 4), Qt::blue), 20);
    EXPECT_GT(CountPixels(image, area(10, 14), Qt::red), 20);
    pane.store.RemoveMarker(&word);
    pane.store.RemoveMarker(&sentence);
    pane.store.RemoveMarkerOwner(&owner);
}

TEST_F(ImagerTest, AStyleDatabaseSetsFontsOfRanges) {
    Pane pane(u"small BIG small", QSize(400, 80));
    StyleDatabase styles(pane.store);
    IncrementalTextFont big;
    big.pointSize = 30;
    styles.SetStyleInfo(6, 9, big);
    EXPECT_EQ(styles.GetStyleInfo(7).pointSize, 30);
    EXPECT_FALSE(styles.GetStyleInfo(2).pointSize);
    const QRect small = pane.GetCharWindowLocation(0);
    const QRect large = pane.GetCharWindowLocation(7);
    EXPECT_GT(large.width(), small.width() * 2);
    IncrementalTextFont red;
    red.textColor = Qt::red;
    styles.SetStyleInfo(0, pane.store.GetLength(), red); // over the big run and around it
    EXPECT_EQ(styles.GetStyleInfo(7).pointSize, 30);
    EXPECT_EQ(styles.GetStyleInfo(7).textColor, QColor(Qt::red));
    EXPECT_EQ(styles.GetStyleInfo(1).textColor, QColor(Qt::red));
    pane.store.Replace(pane.store.GetLength(), pane.store.GetLength(), u"!"); // typed at the end
    EXPECT_EQ(styles.GetStyleInfo(pane.store.GetLength() - 1).textColor, QColor(Qt::red));
    Save(pane.Render(), "style-database");
}

TEST_F(ImagerTest, OnlyWhatIsDrawnOrAskedForIsLaidOut) {
    std::u16string text;
    for (int i = 0; i < 20000; ++i) {
        text += u"Line " + std::u16string(1, char16_t(u'a' + i % 26)) + u" 行です\n";
    }
    Pane pane(text, QSize(200, 120));
    EXPECT_EQ(pane.LaidOutElements(), 0u);
    pane.Render();
    const size_t afterFirstScreen = pane.LaidOutElements();
    EXPECT_GT(afterFirstScreen, 3u);
    EXPECT_LT(afterFirstScreen, 20u);
    // A jump to the middle lays out what shows there only.
    pane.ScrollToShowRange(text.size() / 2, text.size() / 2);
    pane.Render();
    EXPECT_LT(pane.LaidOutElements(), 2 * afterFirstScreen + 2);
    const size_t top = pane.GetMarkerPositionOfStartOfWindow();
    EXPECT_LE(top, text.size() / 2);
    EXPECT_GT(pane.GetMarkerPositionOfEndOfWindow(), text.size() / 2);
    // An edit re-lays out the element it touched, no other.
    const size_t before = pane.LaidOutElements();
    pane.store.Replace(top + 2, top + 2, u"xyz");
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
    const int64_t rowHeight = pane.GetRowHeight(pane.GetRowReferenceContainingPosition(0));
    QImage& image = pane.Render();
    EXPECT_EQ(pane.GetTotalHeight(), 3 * (rowHeight + 11)); // exact once drawn
    Save(image, "interline-space");
    EXPECT_EQ(pane.drawn, (std::vector<int>{11, 11, 11}));
    EXPECT_EQ(CountPixels(image, QRect(0, int(rowHeight), 200, 11), Qt::green), 200 * 11);
    EXPECT_EQ(pane.GetCharWindowLocation(4).top(), rowHeight + 11);
}

TEST_F(ImagerTest, CharactersMadeZeroWidthTakeNoRoom) {
    class Hiding : public Pane {
    public:
        using Pane::Pane;
        void PrepareTextForLayout(size_t start, std::u16string& text) override {
            for (size_t i = 0; i < text.size(); ++i) {
                if (start + i < 3) {
                    text[i] = u'\u200B';
                }
            }
        }
    };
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
    EXPECT_EQ(size.width(), longer.GetTextSize().width());
    EXPECT_EQ(size.height(), 2 * longer.GetTextSize().height());

    TrivialWordWrappedImager wrapped(&image, u"a much longer line", QRect(0, 0, 60, 100), font,
                                     QColor(255, 255, 208));
    EXPECT_GT(wrapped.GetTextSize().height(), size.height());
    image.fill(Qt::black);
    QPainter painter(&image);
    wrapped.DrawText(painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(59, 99),
              QColor(255, 255, 208));                       // the background fills the rectangle
    EXPECT_EQ(image.pixelColor(61, 10), QColor(Qt::black)); // and nothing outside it
    Save(image, "trivial-wrapped");
}

// A printer lays text out at its own resolution: the same rows, more pixels.
TEST_F(ImagerTest, LaysOutForTheDevicesResolution) {
    auto imageAt = [](int dotsPerInch) {
        QImage image(10, 10, QImage::Format_RGB32);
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
    EXPECT_NEAR(ratio, 600.0 / 96, 0.8);
}

} // namespace
