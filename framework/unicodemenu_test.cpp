// Unicode menus: owner-drawn items in a language's font, and plain menus
// that get the ANSI form of a text.

#include "framework/controls_testing.h"
#include "framework/fontprefs.h"
#include "framework/uilanguage.h"
#include "framework/unicodemenu.h"
#include "platform/led/textfont.h"
#include "platform/ui/commands.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// Makes the Qt application once for the whole suite: the tests build menus, which are widgets, and
// Qt needs an application object before the first widget.
class UnicodeMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartControlsTestApplication(); }
};

// Gives one text to both kinds of menu. The UnicodeMenu must keep it whole, while the plain menu
// gets it with a question mark where the code page has no character.
TEST_F(UnicodeMenuTest, AppendsOwnerDrawnItemsOrConvertedOnes) {
    UnicodeMenu unicode(u"Chinese");
    QMenu plain;
    const std::u16string text = u"中文 ₩ word";
    EXPECT_EQ(AppendMenuUnicode(&unicode, MF_STRING, 5001, text), TRUE);
    EXPECT_EQ(AppendMenuUnicode(&plain, MF_GRAYED, 5002, text), TRUE);
    ASSERT_EQ(unicode.actions().size(), 1);
    QAction* drawn = unicode.actions().front();
    EXPECT_EQ(drawn->text().toStdU16String(), text);
    // The data is the index among the stored texts, so the first item has 0, the number
    // GetItemText takes below.
    EXPECT_EQ(drawn->data().toInt(), 0);
    EXPECT_EQ(GetCommandId(drawn), 5001u);
    QAction* converted = plain.actions().front();
    EXPECT_EQ(converted->text(), u"中文 ? word"_qs); // ₩ has no place in code page 932
    EXPECT_FALSE(converted->isEnabled());
    EXPECT_EQ(unicode.GetItemText(0), text);
}

TEST_F(UnicodeMenuTest, AnEmptyLanguageIsTheUILanguage) {
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        // Set before the menu is made: GetLanguage only returns the stored name, so the
        // constructor must already have replaced the empty one.
        UILanguageForTest ui(language);
        UnicodeMenu menu(u"");
        EXPECT_EQ(menu.GetLanguage(), language == kUILanguageJapanese ? u"Japanese" : u"English");
        EXPECT_EQ(menu.GetItemFont().family(),
                  MakeQFont(TextFontFromLogFont(GetFontPrefW(menu.GetLanguage(), true))).family());
    }
}

// Draws the four states below each other in one image and tells them apart by counting pixels of
// an exact colour.
TEST_F(UnicodeMenuTest, DrawsGrayedSelectedAndCheckedItems) {
    UnicodeMenu menu(u"Japanese");
    const std::u16string text = u"候補 Candidate";
    const QSize size = menu.MeasureItem(text);
    EXPECT_GT(size.width(), 40);
    const int checkWidth = menu.style()->pixelMetric(QStyle::PM_IndicatorWidth);
    // The item leaves room for its whole text after the check mark.
    EXPECT_GT(size.width(),
              checkWidth + 1 +
                  QFontMetrics(menu.GetItemFont()).horizontalAdvance(QString::fromStdU16String(text)));
    struct Case {
        const char* name;
        UINT state;
    };
    QImage strip(size.width(), size.height() * 4, QImage::Format_RGB32);
    // Magenta marks what DrawItem leaves unpainted, which the counts of the check area rely on.
    strip.fill(Qt::magenta);
    const std::vector<Case> cases = {{"plain", 0},
                                     {"grayed", ODS_GRAYED},
                                     {"grayed and selected", ODS_GRAYED | ODS_SELECTED},
                                     {"checked", ODS_CHECKED}};
    QPainter painter(&strip);
    for (size_t i = 0; i < cases.size(); ++i) {
        menu.DrawItem(painter, QRect(0, int(i) * size.height(), size.width(), size.height()), text,
                      cases[i].state);
    }
    // Ended before the image is saved and read, so that no painter is still at work on it.
    painter.end();
    strip.save(QString::fromUtf8(SCREENSHOT_DIR) + "/framework-unicode-menu.png");
    // Counts the pixels of one case's row. With a check width of 13 the check area is x 0 to 12
    // and the text area starts at 14; column 13 belongs to neither.
    auto countIn = [&](int row, QColor color, bool checkArea) {
        int n = 0;
        for (int y = row * size.height(); y < (row + 1) * size.height(); ++y) {
            for (int x = checkArea ? 0 : checkWidth + 1;
                 x < (checkArea ? checkWidth : size.width()); ++x) {
                n += strip.pixelColor(x, y) == color ? 1 : 0;
            }
        }
        return n;
    };
    const QColor white(Qt::white);
    const QColor menuColour = menu.palette().color(QPalette::Window);
    // The etched copy: white pixels only where a grayed item is not selected
    // (white unless the menu colour is itself white).
    if (menuColour != white) {
        EXPECT_EQ(countIn(0, white, false), 0);
        EXPECT_GT(countIn(1, white, false), 10);
    }
    EXPECT_EQ(countIn(2, white, false), 0);
    // The check area is not filled, except by the check mark.
    EXPECT_GT(countIn(0, Qt::magenta, true), 0);
    // Compared with the plain row, not with a fixed number, because the size of the check area
    // comes from the style.
    EXPECT_LT(countIn(3, Qt::magenta, true), countIn(0, Qt::magenta, true));
}

} // namespace
