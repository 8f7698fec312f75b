/*
 * Checks the button by its painted pixels, its size answers and its tool tip. The pictures are
 * filled with one colour, so a single pixel tells which was drawn, and white means the parent
 * shows through.
 */
#include "windowparts/tooltipawarebitmapbutton.h"

#include "framework/apptesting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

namespace {

QPixmap filled(QColor colour) {
    QPixmap picture(20, 12);
    picture.fill(colour);
    return picture;
}

// The button on a white parent, as a picture.
QImage grabOnWhite(ToolTipAwareBitmapButton& button) {
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::white);
    parent.setPalette(palette);
    parent.resize(40, 30);
    button.setParent(&parent);
    button.setGeometry(0, 0, 20, 12);
    QImage image = parent.grab().toImage();
    // Taken off again before the local parent is destroyed: a parent deletes its children, and the
    // button belongs to the test.
    button.setParent(nullptr);
    return image;
}

TEST(ToolTipAwareBitmapButtonTest, PaintsNothingUntilItsBitmapsAreLoaded) {
    ToolTipAwareBitmapButton button("Menu");
    EXPECT_EQ(grabOnWhite(button).pixelColor(5, 5), QColor(Qt::white));
    button.LoadBitmaps(filled(Qt::red), filled(Qt::blue));
    EXPECT_EQ(grabOnWhite(button).pixelColor(5, 5), QColor(Qt::red));
    // Pressed without a mouse; the selected picture, blue, now outranks the normal red one.
    button.setDown(true);
    EXPECT_EQ(grabOnWhite(button).pixelColor(5, 5), QColor(Qt::blue));
}

TEST(ToolTipAwareBitmapButtonTest, BitmapSizeIsKeptFromTheFirstQuestionAfterLoading) {
    ToolTipAwareBitmapButton early("early");
    // This early question must leave the size open, so that the next one after loading gives 20 by
    // 12.
    EXPECT_EQ(early.GetBitmapSize(), QSize(0, 0));
    early.LoadBitmaps(filled(Qt::red));
    EXPECT_EQ(early.GetBitmapSize(), QSize(20, 12)) << "asked too early, not kept as 0 by 0";

    ToolTipAwareBitmapButton loaded("loaded");
    loaded.LoadBitmaps(filled(Qt::red));
    EXPECT_EQ(loaded.GetBitmapSize(), QSize(20, 12));
    // Only the size of this picture matters: the button now draws from 40 by 40 but still answers
    // 20 by 12.
    loaded.LoadBitmaps(QPixmap(40, 40));
    EXPECT_EQ(loaded.GetBitmapSize(), QSize(20, 12));
}

TEST(ToolTipAwareBitmapButtonTest, HoverShowsTheCurrentText) {
    ToolTipAwareBitmapButton button("Keep Visible (Ctrl+P)");
    EXPECT_EQ(button.toolTip(), "Keep Visible (Ctrl+P)");
    button.SetToolTipText("Menu");
    EXPECT_EQ(button.toolTip(), "Menu");
}

} // namespace
