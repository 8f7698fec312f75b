/*
 * Checks which alert each kind of exception leads to, by throwing it inside RunReportingExceptions
 * and reading the dialogs that DialogDriver has seen. A table of cases feeds one parameterised
 * test, which sets the UI language, queues an OK and compares caption and text. Two separate tests
 * cover what a single throw cannot show: an alert followed by a silent error, and a failure raised
 * while a report is on screen. Answers are queued before the work runs, so that the driver has one
 * ready when an alert opens.
 */
#include "framework/reportstandardexception.h"

#include "framework/alertdlgs.h"
#include "framework/alerts.h"
#include "framework/appletcreationerror.h"
#include "framework/appletcreationerror_cannotbefound.h"
#include "framework/appletcreationerror_cannotbestarted.h"
#include "framework/apptesting.h"
#include "framework/codepagenotinstalledexception.h"
#include "framework/invalidcharacterenteredexception.h"
#include "framework/silenterrorexception.h"
#include "framework/translationenginecreationerror.h"
#include "framework/translationenginecreationerror_cannotbestarted.h"
#include "framework/translationenginelocatorcreationerror.h"
#include "framework/translationpreferencescreationerror.h"
#include "framework/translationpreferencescreationerror_cannotbefound.h"
#include "framework/translationpreferencescreationerror_cannotbestarted.h"
#include "framework/translationpreferencescreationerror_notsupported.h"
#include "platform/com/errorcodeexception.h"
#include "platform/com/hresultexception.h"
#include "platform/testing/dialogdriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Written out again here, so a change to the wording in the report itself makes these cases fail.
constexpr const char* kReinstall =
    "a required component is missing or damaged. Please re-install the translation software.";
constexpr const char* kReinstallJa =
    "必要なコンポーネントが見つからないか、または壊れています。翻訳"
    "ソフトウェアを再インストールしてください。";

struct ReportCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from case to case.
    const char* name;
    // 0 is English, 1 Japanese and 2 Spanish, as the expected texts show.
    LONG language;
    // A function rather than a stored exception, so that one table can hold failures of unrelated
    // types.
    std::function<void()> fail;
    const char* caption; // empty: no alert
    std::string text;    // UTF-8; empty: not checked
};

class StandardReport : public testing::TestWithParam<ReportCase> {};

TEST_P(StandardReport, OneAlertInTheUILanguage) {
    const ReportCase& c = GetParam();
    // Set before the failure, because the text is chosen while the report is being made.
    UILanguageScope language(c.language);
    DialogDriver driver;
    // Queued for the silent cases too, where it is left unused.
    driver.Answer({IDOK});
    // False only says that something was thrown and caught. It is the same for silent kinds, so
    // the alert is checked separately below.
    EXPECT_FALSE(RunReportingExceptions(c.fail));
    // Gives a late or second alert time to appear before the dialogs are counted.
    RunEventsFor(20);
    if (std::string(c.caption).empty()) {
        EXPECT_TRUE(driver.Seen().empty());
        return;
    }
    // Stops the case when there is no alert, since the lines below read the first entry.
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].caption, QString::fromUtf8(c.caption));
    if (!c.text.empty()) {
        EXPECT_EQ(driver.Seen()[0].texts.at(IDC_ALERT_TEXT), QString::fromUtf8(c.text));
    }
}

// Keeps a copy and throws it as type E, so the handlers see exactly the type that was passed:
// uint16_t(19) arrives as a uint16_t, not an int. A string literal passed by value becomes a const
// char pointer, which no handler but the last one takes.
template <class E> std::function<void()> throwing(E error) {
    return [error] { throw error; };
}

// Expected wherever the cause is not put into words: an unknown error code, an HRESULT, or a type
// that has no handler of its own.
const std::string kGeneral =
    "An exception occurred in processing that command. If problems persist, check the trouble "
    "shooting section of the manual, or you can access technical support.";

// Codes and HRESULTs appear both wrapped and bare, because each form has its own handler. An
// engine code of 5 must show in the text, while -1 and the plain engine error give the wording
// without a number. Error code 81 expects no alert at all, and 999 falls back to the general text.
// The base kinds stand beside their suffixed ones, so a handler moved to the wrong place shows up
// as the wrong wording. For out_of_memory_ja only the caption is compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardReport,
    testing::Values(
        ReportCase{"silent", 0, throwing(SilentErrorException()), "", ""},
        ReportCase{"out_of_memory", 0, throwing(std::bad_alloc()), "Twin Test Error",
                   "Not enough memory to complete the command. Try closing some documents, or "
                   "quitting other applications."},
        ReportCase{"out_of_memory_ja", 1, throwing(std::bad_alloc()), "エラー：Varnel Twin Test",
                   ""},
        ReportCase{"error_code", 0, throwing(ErrorCodeException(5)), "Twin Test Error",
                   "This file was created by an incompatible Varnel product, such as a much older "
                   "version."},
        ReportCase{
            "bare_error_code_ja", 1, throwing(uint16_t(19)), "エラー：Twin Test",
            "ディスクにファイルを保存する空きスペースがありません。他のファイルを削除して空き"
            "スペースを作り、もう一度試みてください。"},
        ReportCase{"error_code_shown_by_nobody", 0, throwing(ErrorCodeException(81)), "", ""},
        ReportCase{"unknown_error_code", 0, throwing(ErrorCodeException(999)), "Twin Test Error",
                   kGeneral},
        ReportCase{"hresult_never_in_words", 0, throwing(HResultException(E_ACCESSDENIED)),
                   "Twin Test Error", kGeneral},
        ReportCase{"bare_hresult", 0, throwing(int32_t(E_FAIL)), "Twin Test Error", kGeneral},
        ReportCase{"engine_not_started", 0,
                   throwing(TranslationEngineCreationError_CannotBeStarted(-1)), "Twin Test Error",
                   std::string("An error occurred finding or starting the translation engine: ") +
                       kReinstall},
        ReportCase{"engine_not_started_code", 0,
                   throwing(TranslationEngineCreationError_CannotBeStarted(5)), "Twin Test Error",
                   "An error occurred finding or starting the translation engine: a required "
                   "component is missing or damaged (Error code 5). Please re-install the "
                   "translation software."},
        ReportCase{
            "engine_not_started_code_ja", 1,
            throwing(TranslationEngineCreationError_CannotBeStarted(5)), "エラー：Twin Test",
            "翻訳エンジンを検索／起動中にエラーが起きました。必要なコンポーネントが見つから"
            "ないか、または壊れています（エラーコード = 5）。翻訳ソフトウェアを再インストール"
            "してください。"},
        ReportCase{"engine", 1, throwing(TranslationEngineCreationError()), "エラー：Twin Test",
                   std::string("翻訳エンジンを検索／起動中にエラーが起きました。") + kReinstallJa},
        ReportCase{"options_not_found", 0,
                   throwing(TranslationPreferencesCreationError_CannotBeFound()), "Twin Test Error",
                   std::string("An error occurred finding the translation options in the "
                               "translation engine: ") +
                       kReinstall},
        ReportCase{"options_not_supported_ja", 1,
                   throwing(TranslationPreferencesCreationError_NotSupported()),
                   "エラー：Twin Test", "この翻訳エンジンには翻訳設定を行うことができません。"},
        ReportCase{
            "options_not_started", 1,
            throwing(TranslationPreferencesCreationError_CannotBeStarted()), "エラー：Twin Test",
            std::string("翻訳エンジンに対する環境設定ファイルをロード中にエラーが起きました。") +
                kReinstallJa},
        ReportCase{"locator", 0, throwing(TranslationEngineLocatorCreationError()),
                   "Twin Test Error",
                   std::string("An error occurred creating or opening the translation engine "
                               "locator: ") +
                       kReinstall},
        ReportCase{"options", 0, throwing(TranslationPreferencesCreationError()), "Twin Test Error",
                   std::string("An error occurred creating the translation options in the "
                               "translation engine: ") +
                       kReinstall},
        ReportCase{
            "applet_not_found_named", 0,
            throwing(AppletCreationError_CannotBeFound("Dictionary Browser")), "Twin Test Error",
            std::string("An error occurred finding Varnel Dictionary Browser: ") + kReinstall},
        ReportCase{"applet_not_found", 0, throwing(AppletCreationError_CannotBeFound()),
                   "Twin Test Error",
                   std::string("An error occurred finding an applet: ") + kReinstall},
        ReportCase{"applet_not_started_ja", 1,
                   throwing(AppletCreationError_CannotBeStarted("Fuzzy Match Editor")),
                   "エラー：Twin Test",
                   std::string("Varnel Fuzzy Match Editor を起動中にエラーが起きました。") +
                       kReinstallJa},
        ReportCase{"applet", 0, throwing(AppletCreationError("Word Counter")), "Twin Test Error",
                   std::string("An error occurred creating or opening Word Counter: ") +
                       kReinstall},
        ReportCase{"code_page", 0, throwing(CodePageNotInstalledException(932)), "Twin Test Error",
                   "The required codepage, 932  Japan (Shift-JIS), is not installed."},
        ReportCase{"code_page_ja", 1, throwing(CodePageNotInstalledException(51932)),
                   "エラー：Twin Test",
                   "必要なコードページ 51932  日本語 (EUC) がインストールされて"
                   "いません。"},
        ReportCase{"invalid_character", 0, throwing(InvalidCharacterEnteredException(0x3000)),
                   "Twin Test Error", "Invalid character: '0x3000' cannot be entered here."},
        ReportCase{"invalid_character_ja", 1, throwing(InvalidCharacterEnteredException(0xAB)),
                   "エラー：Twin Test", "不正な文字（0xab）が含まれています。入力できません。"},
        ReportCase{"engine_not_started_es", 2,
                   throwing(TranslationEngineCreationError_CannotBeStarted(-1)), "Twin Test Error",
                   "Ocurrió un error al encontrar o iniciar la máquina de traducción: un "
                   "componente requerido falta o está dañado. Reinstale el software de "
                   "traducción."},
        ReportCase{"applet_not_started_es", 2,
                   throwing(AppletCreationError_CannotBeStarted("Fuzzy Match Editor")),
                   "Twin Test Error",
                   "Ocurrió un error al iniciar Varnel Fuzzy Match Editor: un componente "
                   "requerido falta o está dañado. Reinstale el software de traducción."},
        ReportCase{"invalid_character_es", 2, throwing(InvalidCharacterEnteredException(0xAB)),
                   "Twin Test Error", "Carácter inválido: No se puede ingresar '0xab' aquí."},
        ReportCase{"anything_else", 0, throwing(std::runtime_error("disk")), "Twin Test Error",
                   kGeneral},
        ReportCase{"thrown_text", 0, throwing("disk"), "Twin Test Error", kGeneral}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// The engine suite owner shows its own alert when no engine can be found,
// then throws SilentErrorException: the user sees that alert once, not a
// second, general one after it.
TEST(StandardReportMend, MissingEngineShowsOneAlert) {
    UILanguageScope english(kUILanguageEnglish);
    DialogDriver driver;
    driver.Answer({IDOK});
    // A spare answer: if a general alert did follow the first, it would be answered as well and
    // the count below would be 2.
    driver.Answer({IDOK});
    RunReportingExceptions([] {
        ShowAlert(304, "No translation engines could be found in the registry: a required "
                       "component is missing or damaged. Please re-install the translation "
                       "software.");
        throw SilentErrorException();
    });
    RunEventsFor(50);
    ASSERT_EQ(driver.Seen().size(), 1u);
    // The beginning is enough to tell this alert from the general one, which starts with "An
    // exception occurred".
    EXPECT_TRUE(driver.Seen()[0].texts.at(IDC_ALERT_TEXT).startsWith("No translation engines"));
}

TEST(StandardReportGuard, FailureWhileAReportShowsIsDropped) {
    UILanguageScope english(kUILanguageEnglish);
    DialogDriver driver;
    // Set from inside the first alert's callback and read after the outer call has returned.
    bool nestedFinished = false;
    // The callback runs while the out-of-memory alert is open. Its own failure reaches
    // ReportStandardException, which finds a report under way and returns; RunReportingExceptions
    // then gives false, and the negation turns that into true.
    driver.Answer({IDOK, {}, {}, [&](QDialog&) {
                       nestedFinished =
                           !RunReportingExceptions([] { throw TranslationEngineCreationError(); });
                   }});
    // Would be used by a second alert if the nested failure opened one, so that the count below
    // could show it.
    driver.Answer({IDOK});
    RunReportingExceptions([] { throw std::bad_alloc(); });
    RunEventsFor(50);
    // Shows that the nested failure really took place. Without this check, a count of 1 could also
    // mean that the callback never ran.
    EXPECT_TRUE(nestedFinished);
    EXPECT_EQ(driver.Seen().size(), 1u);
    // The mark has to be cleared once the alert is gone, or each later failure would be dropped as
    // if it were nested.
    EXPECT_FALSE(Info().IsReporting());
}

} // namespace
