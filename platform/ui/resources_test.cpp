/*
 * Checks that a bitmap registered as a function is drawn at its first load and then kept, and that
 * a later registration replaces an earlier one whether it brings a pixmap or a function.
 */
#include "platform/ui/resources.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

namespace {

QPixmap filled(Qt::GlobalColor colour) {
    QPixmap pixmap(4, 3);
    pixmap.fill(colour);
    return pixmap;
}

QColor colourOf(const QPixmap& pixmap) {
    return pixmap.toImage().pixelColor(0, 0);
}

TEST(NamedBitmaps, AreDrawnOnceWhenFirstLoadedAndReplacedByLaterOnes) {
    int drawn = 0;
    RegisterNamedBitmap("LazyPicture", [&drawn] {
        ++drawn;
        return filled(Qt::red);
    });
    // Registering must not call the function; the first load raises the count to 1, and the second
    // must leave it there.
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(colourOf(LoadNamedBitmap("lazypicture")), QColor(Qt::red));
    EXPECT_EQ(colourOf(LoadNamedBitmap("LAZYPICTURE")), QColor(Qt::red));
    EXPECT_EQ(drawn, 1);

    RegisterNamedBitmap("LazyPicture", filled(Qt::blue));
    EXPECT_EQ(colourOf(LoadNamedBitmap("LazyPicture")), QColor(Qt::blue));
    RegisterNamedBitmap("LazyPicture", [] { return filled(Qt::green); });
    EXPECT_EQ(colourOf(LoadNamedBitmap("LazyPicture")), QColor(Qt::green));
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(LoadNamedBitmap("NoSuchPicture").isNull());
}

} // namespace
