/*
 * Runs PageTextForm over a table of texts and compares the bytes; each row becomes a test that
 * carries the row's name.
 */
#include "platform/pdf/pagetextform.h"

#include <gtest/gtest.h>

namespace {

struct FormCase {
    const char* name;
    std::u16string text;
    std::string form;
};

// GoogleTest finds this overload by argument-dependent lookup and shows a failed case by its name.
void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.name;
}

class PageTextForm_ : public testing::TestWithParam<FormCase> {};

TEST_P(PageTextForm_, IsUtf8EndingInOneLineFeed) {
    EXPECT_EQ(PageTextForm(GetParam().text), GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageTextForm_,
    testing::ValuesIn(std::vector<FormCase>{
        {"Ascii", u"Plain text.", "Plain text.\n"},
        {"JapaneseAndChinese", u"日本語と中文简体。", "日本語と中文简体。\n"},
        {"PopplersPageEndBecomesOneLineFeed", u"Line one.\nLine two.\n\n\f",
         "Line one.\nLine two.\n"},
        {"LeadingAndInnerSpaceStay", u"  a\n\n b", "  a\n\n b\n"},
        {"ZeroUnitsGo", std::u16string(u"a\0b\0", 4), "ab\n"},
        {"SupplementaryCharacter", u"\U00020B9F", "\xF0\xA0\xAE\x9F\n"},
        {"LoneHighSurrogate", std::u16string{u'x', char16_t(0xD842), u'y'}, "x\xEF\xBF\xBDy\n"},
        {"LoneLowSurrogateAtTheEnd", std::u16string{u'x', char16_t(0xDFB7)}, "x\xEF\xBF\xBD\n"},
        {"Empty", u"", ""},
        {"WhiteSpaceOnly", u" \n\t\f\u3000\u00A0", ""},
        {"ZeroUnitsOnly", std::u16string(3, u'\0'), ""},
    }),
    [](const auto& info) { return info.param.name; });

} // namespace
