// The drawing and measuring helpers: the pointer array's growth, wide
// comparison, text measured and drawn through the text kit, and bitmaps
// drawn with a transparent colour.

#include "framework/comparewiden.h"
#include "framework/controls_testing.h"
#include "framework/ledtext.h"
#include "framework/pointerarray.h"
#include "framework/transparentbitmap.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <vector>

namespace {

class DrawingTest : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture. Pixmaps and fonts need a running Qt
    // application; the tests of plain data below do without the fixture.
    static void SetUpTestSuite() { StartControlsTestApplication(); }
};

TEST(PointerArray, GrowsBySixteenThenByATenth) {
    struct Case {
        unsigned size;
        unsigned capacity;
    };
    // The spare room is the larger of 16 and a tenth of the size. At 160 both are 16, at 161 the
    // tenth rounds down to 16 and gives 177, and at 200 it is 20 and gives 220.
    for (const Case& c :
         std::vector<Case>{{1, 17}, {100, 116}, {160, 176}, {161, 177}, {200, 220}, {1000, 1100}}) {
        PointerArray array;
        array.SetSize(c.size);
        EXPECT_EQ(array.GetCapacity(), c.capacity) << c.size;
        EXPECT_EQ(array.GetSize(), c.size);
    }
    PointerArray array;
    int marker = 0;
    array.SetSize(3, &marker);
    // A null among the kept slots shows that growing does not take null for an unfilled slot.
    array.SetAt(1, nullptr);
    array.SetSize(2); // shrinking keeps the room
    EXPECT_EQ(array.GetCapacity(), 19u);
    array.SetSize(5, &array); // growing inside it fills the new slots only
    EXPECT_EQ(array.GetAt(0), &marker);
    EXPECT_EQ(array.GetAt(1), nullptr);
    // Slot 2 held the marker before the array shrank; growing again overwrites it with the new
    // fill value.
    EXPECT_EQ(array.GetAt(2), &array);
    EXPECT_EQ(array.GetAt(4), &array);
    // Size zero is the exception to keeping the room: the capacity drops to zero too.
    array.SetSize(0);
    EXPECT_EQ(array.GetCapacity(), 0u);
}

TEST(CompareWideN, ComparesUnitsAsUnsignedNumbers) {
    // A count of zero compares nothing, so the texts are equal; their difference lies in the third
    // unit.
    EXPECT_EQ(CompareWideN(u"abc", u"abd", 0), 0);
    EXPECT_EQ(CompareWideN(u"abc", u"abd", 2), 0);
    EXPECT_EQ(CompareWideN(u"abc", u"abd", 3), -1);
    EXPECT_EQ(CompareWideN(u"\uFFFF", u"a", 1), 1); // not as signed 16-bit numbers
}

TEST_F(DrawingTest, MeasuresTextWrappedOrLineByLine) {
    QImage image(400, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(QFont("IPAGothic", 10));
    const std::u16string text = u"A short line\nand one that is longer 日本語";
    EXPECT_EQ(MeasureLedText(painter, text, 10, 10, 10, 300, true), QSize(0, 0));
    const QSize lines = MeasureLedText(painter, text, 0, 0, 400, 200, false);
    const QSize first = MeasureLedText(painter, u"A short line", 0, 0, 400, 200, false);
    const QSize second =
        MeasureLedText(painter, u"and one that is longer 日本語", 0, 0, 400, 200, false);
    // Unwrapped text is as wide as its widest line and as high as all its lines together.
    EXPECT_EQ(lines.width(), std::max(first.width(), second.width()));
    EXPECT_EQ(lines.height(), first.height() + second.height());
    const QSize wrapped = MeasureLedText(painter, text, 0, 0, 80, 200, true);
    // Wrapped text reports the full width it was given, and the extra line breaks show in the
    // height.
    EXPECT_EQ(wrapped.width(), 80);
    EXPECT_GT(wrapped.height(), lines.height());
}

TEST_F(DrawingTest, DrawsTextInThePaintersFontAndColours) {
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(QFont("IPAGothic", 12));
    painter.setPen(Qt::blue);
    painter.setBackground(QColor(255, 255, 208));
    DrawLedText(painter, u"ヒント text", QRect(0, 0, 150, 40), false);
    painter.end();
    image.save(QString::fromUtf8(SCREENSHOT_DIR) + "/framework-ledtext.png");
    // The last pixel inside the rectangle has the background colour; the first column beyond it
    // keeps the black fill.
    EXPECT_EQ(image.pixelColor(149, 39), QColor(255, 255, 208));
    EXPECT_EQ(image.pixelColor(150, 0), QColor(Qt::black));
    int blue = 0;
    for (int x = 0; x < 150; ++x) {
        for (int y = 0; y < 40; ++y) {
            QColor c = image.pixelColor(x, y);
            // Thresholds instead of an exact colour, because smoothed glyph edges mix pen and
            // background. The background itself has blue 208 but red 255, so it is not counted.
            blue += c.blue() > 150 && c.red() < 120 ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 30);
}

TEST_F(DrawingTest, TransparentBitmapsLeaveTheTargetWhereTheyAreWhite) {
    QPixmap bitmap(4, 4);
    bitmap.fill(Qt::white);
    {
        QPainter p(&bitmap);
        p.fillRect(0, 0, 2, 4, Qt::red);
    }
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(Qt::green);
    {
        QPainter painter(&target);
        // The bitmap covers columns and rows 2 to 5 of the target: its red half falls on columns 2
        // and 3, its white half on 4 and 5.
        DrawTransparentBitmap(painter, bitmap, 2, 2, Qt::white);
    }
    EXPECT_EQ(target.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(3, 5), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(4, 2), QColor(Qt::green));           // white in the bitmap
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::green));           // outside it
    EXPECT_EQ(bitmap.toImage().pixelColor(3, 3), QColor(Qt::white)); // unchanged
}

} // namespace
