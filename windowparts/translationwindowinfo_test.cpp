/*
 * Checks the names a translation window's information object gives out and the alerts it shows for
 * error codes. The alert cases run as one parameterized test: each sets the UI language, reports a
 * code and compares what the dialog driver saw. Language scopes put the former language back, so
 * no case depends on the one before.
 */
#include "windowparts/translationwindowinfo.h"

#include "framework/alertdlgs.h"
#include "framework/apptesting.h"
#include "framework/localizedtext.h"
#include "platform/testing/dialogdriver.h"

#include <gtest/gtest.h>

namespace {

TEST(TranslationWindowInfoTest, RegistryNameLosesTheMakersPrefixOnly) {
    struct Case {
        const char* key;
        const char* expected;
    };
    // Covers both spellings, a prefix lacking its blank, and a doubled prefix, which loses just
    // its first copy.
    for (const Case& c : {Case{"QnKeyra", "QnKeyra"}, Case{"Varnel Demo", "Demo"},
                          Case{"VARNEL Demo", "Demo"}, Case{"Varnel", "Varnel"},
                          Case{"VarnelDemo", "VarnelDemo"}, Case{"Varnel Varnel X", "Varnel X"}})
        EXPECT_EQ(TranslationWindowInfo::WithoutMakerPrefix(c.key), c.expected) << c.key;
    const TranslationWindowInfo info("Varnel Parts", "部品", "Parts");
    EXPECT_EQ(info.GetRegistryAppName(), "Parts");
}

TEST(TranslationWindowInfoTest, AlertTitleInTheUILanguage) {
    const TranslationWindowInfo info("QnPartsTest", "部品テスト", "Parts Test");
    {
        // The block ends this scope before the English one begins, so the two do not nest.
        UILanguageScope japanese(kUILanguageJapanese);
        // The title comes back in the ANSI code page, hence the conversion of the UTF-8 literal.
        EXPECT_EQ(info.GetAlertTitle(), AnsiFromUtf8("部品テスト"));
    }
    UILanguageScope english(kUILanguageEnglish);
    EXPECT_EQ(info.GetAlertTitle(), "Parts Test");
}

struct CodeCase {
    const char* name;
    // 0 is English, 1 Japanese, 2 Spanish; the case with 3 expects the Spanish text too.
    LONG language;
    uint16_t code;
    // Empty: no alert; "301": the general alert.
    std::string text;
    std::string caption;
};

class ErrorCodeReportTest : public testing::TestWithParam<CodeCase> {
protected:
    TranslationWindowInfo info_{"QnPartsTest", "部品テスト", "Parts Test"};
};

TEST_P(ErrorCodeReportTest, ShowsTheCodesMessageInTheUILanguage) {
    const CodeCase& c = GetParam();
    UILanguageScope language(c.language);
    DialogDriver driver;
    // Set before the report, so that an alert finds its answer ready.
    driver.Answer({IDOK});
    info_.ReportErrorCode(c.code);
    if (c.text.empty()) {
        // Events run for a while first, so that an alert opening late would still be noticed.
        RunEventsFor(20);
        EXPECT_TRUE(driver.Seen().empty());
        return;
    }
    // An assertion rather than an expectation, because front() below needs an entry.
    ASSERT_EQ(driver.Seen().size(), 1u);
    const SeenDialog& seen = driver.Seen().front();
    EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
    // "301" is a marker, not the expected text: only the beginning of the general alert is
    // compared.
    if (c.text == "301")
        EXPECT_TRUE(seen.texts.at(IDC_ALERT_TEXT).startsWith("An exception occurred"));
    else
        EXPECT_EQ(seen.texts.at(IDC_ALERT_TEXT), QString::fromUtf8(c.text));
}

// The last argument turns each case's name into its test's name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorCodeReportTest,
    testing::Values(
        CodeCase{"silent_code", 0, 81, "", ""},
        CodeCase{"english", 0, 204,
                 "The entry duplicates an existing. Change the entry and try again.",
                 "Parts Test Error"},
        CodeCase{
            "japanese", 1, 204,
            "すでに同じユーザ辞書エントリがあります。エントリを変更してもう一度試してください。",
            "エラー：部品テスト"},
        CodeCase{"spanish", 2, 311, "ASCII inválido en palabras en inglés.", "Parts Test Error"},
        CodeCase{"any_other_language_is_spanish", 3, 311, "ASCII inválido en palabras en inglés.",
                 "Parts Test Error"},
        CodeCase{"unknown_code_is_the_general_alert", 0, 7, "301", "Parts Test Error"}),
    [](const testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

} // namespace
