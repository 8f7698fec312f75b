// Shortening paths and texts to a width, measured here at ten pixels a
// character so that the cases read easily, and once in a real window.

#include "framework/controls_testing.h"
#include "framework/textfitting.h"
#include "platform/ui/qtext.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

namespace {

int TenPerCharacter(const std::u16string& text) {
    return int(text.size()) * 10;
}

TEST(TextFitting, EllipsizePathMiddleKeepsTheEndsAndWhatFitsBeforeTheLast) {
    struct Case {
        const char* name;
        std::u16string text;
        int width;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"no separator", u"averyveryverylongname", 50, u"averyveryverylongname"},
        {"only the tail fits", u"C:\\dir\\file.txt", 100, u"\\file.txt"},
        {"not even the first part", u"C:\\dir\\sub\\file.txt", 130, u"...\\file.txt"},
        {"first and last", u"C:\\dir\\sub\\file.txt", 150, u"C:...\\file.txt"},
        {"parts put back from the end", u"C:\\dir\\sub\\file.txt", 190, u"C:...\\sub\\file.txt"},
        {"everything fits", u"C:\\dir\\sub\\file.txt", 400, u"C:\\dir\\sub\\file.txt"},
        {"two parts", u"C:\\file.txt", 140, u"C:\\file.txt"},
        {"a URL splits at //", u"http://host/path", 200, u"http://host/path"},
        {"a URL cut", u"http://host/path", 150, u"...//host/path"},
        {"our paths split at /", u"/usr/share/dict/file.txt", 150, u".../file.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EllipsizePathMiddle(TenPerCharacter, c.text, c.width), c.expected) << c.name;
    }
}

TEST(TextFitting, AbbreviatePathToWidthTrimsAroundTheEllipsis) {
    struct Case {
        const char* name;
        std::u16string path;
        int width;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"fits", u"C:\\a\\b.txt", 100, u"C:\\a\\b.txt"},
        // Two parts: the first shortens from its end, then goes; then the
        // last shortens from its start.
        {"two parts, the first shortened", u"abcd\\efgh", 80, u"a...efgh"},
        {"two parts, the first gone", u"abcd\\efgh", 70, u"...efgh"},
        {"two parts, the last shortened", u"abcd\\efgh", 60, u"...fgh"},
        {"three parts and more", u"C:\\Program Files\\Suite\\file.txt", 200,
         u"C:\\Progra...file.txt"},
        {"nothing fits", u"ab\\cd", 0, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbbreviatePathToWidth(TenPerCharacter, c.path, c.width), c.expected) << c.name;
    }
}

TEST(TextFitting, AWindowsFontAndDoubleByteTextStayWhole) {
    StartControlsTestApplication();
    QLabel label;
    label.setFont(QFont("DejaVu Sans", 9));
    label.resize(60, 20);
    // Without separators the text is not shortened, however wide.
    EXPECT_EQ(FitTextToWindow(&label, "averyveryverylongnamewithoutseparators", 60),
              "averyveryverylongnamewithoutseparators");
    // 表 is 0x95 0x5C in code page 932: its second byte is no separator.
    const std::string path = AnsiFromQString(u"C:\\表示\\項目\\最後の名前.txt"_qs);
    const std::string fitted = FitTextToWindow(&label, path, 200);
    EXPECT_EQ(QStringFromAnsi(fitted).count(u'\\'), QStringFromAnsi(fitted).count(u"\\"));
    EXPECT_TRUE(QStringFromAnsi(fitted).endsWith(u"\\最後の名前.txt"_qs));
    EXPECT_FALSE(QStringFromAnsi(fitted).contains(QChar(0xFFFD)));
}

} // namespace
