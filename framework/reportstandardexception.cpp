/*
 * Turns the exception being handled into at most one alert. ReportStandardException looks up the
 * ApplicationInfo, leaves if a report is already under way, and otherwise calls report, which
 * throws the exception again to sort it by type. Memory failures, error codes, HRESULTs and
 * unlisted types go to ApplicationInfo's own reports; the other kinds get a text built here in
 * English, Japanese or Spanish, which showError displays. It must be called while an exception is
 * being handled, because a bare throw with none under way ends the program.
 */
#include "framework/reportstandardexception.h"

#include "framework/alerts.h"
#include "framework/appletcreationerror.h"
#include "framework/appletcreationerror_cannotbefound.h"
#include "framework/appletcreationerror_cannotbestarted.h"
#include "framework/applicationinfo.h"
#include "framework/codepagedisplayname.h"
#include "framework/codepagenotinstalledexception.h"
#include "framework/displaynames.h"
#include "framework/invalidcharacterenteredexception.h"
#include "framework/localizedtext.h"
#include "framework/silenterrorexception.h"
#include "framework/textconversions.h"
#include "framework/translationenginecreationerror.h"
#include "framework/translationenginecreationerror_cannotbestarted.h"
#include "framework/translationenginelocatorcreationerror.h"
#include "framework/translationpreferencescreationerror.h"
#include "framework/translationpreferencescreationerror_cannotbefound.h"
#include "framework/translationpreferencescreationerror_cannotbestarted.h"
#include "framework/translationpreferencescreationerror_notsupported.h"
#include "framework/uilanguage.h"
#include "platform/com/errorcodeexception.h"
#include "platform/com/hresultexception.h"
#include "platform/ui/beep.h"

#include <QString>

#include <cstdio>
#include <new>

namespace {

// The tails of the messages about missing components.
constexpr const char* kReinstallEnglish =
    "a required component is missing or damaged. Please re-install the translation software.";
constexpr const char* kReinstallJapanese =
    "必要なコンポーネントが見つからないか、または壊れています。翻訳ソフトウェアを再インストールし"
    "てください。";
// The leading space is needed because the Spanish openings end in a bare colon. The English
// openings carry the space themselves, and the Japanese ones need none.
constexpr const char* kReinstallSpanish =
    " un componente requerido falta o está dañado. Reinstale el software de traducción.";

// Joins each opening to the tail of its own language and lets ByUILanguageW pick one of the three.
// A %s in the opening is still there in the result, for the caller to fill.
std::u16string missingComponent(const char* english, const char* japanese, const char* spanish) {
    return ByUILanguageW(std::string(english) + kReinstallEnglish,
                         std::string(japanese) + kReinstallJapanese,
                         std::string(spanish) + kReinstallSpanish);
}

// A code of -1 means that there is none to show: report passes it for the plain creation error,
// and the message then leaves the number out. Every other value is shown, 0 included; 5 gives
// "(Error code 5)" in English.
std::u16string engineNotStarted(LONG errorCode) {
    if (errorCode == -1)
        return missingComponent(
            "An error occurred finding or starting the translation engine: ",
            "翻訳エンジンを検索／起動中にエラーが起きました。",
            "Ocurrió un error al encontrar o iniciar la máquina de traducción:");
    std::u16string text = ByUILanguageW(
        "An error occurred finding or starting the translation engine: a required component is "
        "missing or damaged (Error code %d). Please re-install the translation software.",
        "翻訳エンジンを検索／起動中にエラーが起きました。必要なコンポーネントが見つからないか、また"
        "は壊れています（エラーコード = %d）。翻訳ソフトウェアを再インストールしてください。",
        "Ocurrió un error al encontrar o iniciar la máquina de traducción: un componente "
        "requerido falta o está dañado. (Código de error %d). Reinstale el software de "
        "traducción.");
    // The number goes in as decimal text, so the marker has to be named: the calls that fill a %s
    // leave this last argument out.
    return FillFormat(text, {QString::number(errorCode).toStdU16String()}, u"%d");
}

// What failed with the applet: "finding", "starting", "creating or opening".
struct AppletFailure {
    // These three serve when the error carries no applet name.
    const char* englishAnonymous;
    const char* japaneseAnonymous;
    const char* spanishAnonymous;
    // Each of these three holds one %s, where the applet's name goes.
    const char* englishNamed;
    const char* japaneseNamed;
    const char* spanishNamed;
};

// Filled by position: three texts without a name, then three with one, each group in the order
// English, Japanese, Spanish. All are plain strings, so a swapped pair still compiles and shows up
// only as a message in the wrong language.
constexpr AppletFailure kAppletNotFound{
    "An error occurred finding an applet: ",    "アプレットを検索中にエラーが起きました。",
    "Ocurrió un error al encontrar un applet:", "An error occurred finding %s: ",
    "%s を検索中にエラーが起きました。",        "Ocurrió un error al encontrar %s:"};
constexpr AppletFailure kAppletNotStarted{
    "An error occurred starting an applet: ", "アプレットを起動中にエラーが起きました。",
    "Ocurrió un error al iniciar un applet:", "An error occurred starting %s: ",
    "%s を起動中にエラーが起きました。",      "Ocurrió un error al iniciar %s:"};
constexpr AppletFailure kAppletNotCreated{"An error occurred creating or opening an applet: ",
                                          "アプレットを作成／ロード中にエラーが起きました。",
                                          "Ocurrió un error al crear o abrir un applet:",
                                          "An error occurred creating or opening %s: ",
                                          "%s を作成／ロード中にエラーが起きました。",
                                          "Ocurrió un error al crear o abrir %s:"};

std::u16string appletMessage(const AppletFailure& failure, const AppletCreationError& error) {
    // An empty name would leave a gap in the sentence, so this case uses the wording without a
    // placeholder.
    if (error.appletName().empty())
        return missingComponent(failure.englishAnonymous, failure.japaneseAnonymous,
                                failure.spanishAnonymous);
    std::u16string text =
        missingComponent(failure.englishNamed, failure.japaneseNamed, failure.spanishNamed);
    // The name goes in after the tail has been joined on and the language chosen, so one
    // replacement serves all three languages.
    return FillFormat(text, {MultiByteToWide(AppletDisplayName(error.appletName()))});
}

std::u16string codePageMessage(LONG codePage) {
    std::u16string text = ByUILanguageW("The required codepage, %s, is not installed.",
                                        "必要なコードページ %s がインストールされていません。",
                                        "La página de código requerida, %s, no está instalada.");
    // The UI language is passed along because the description after the number is translated too:
    // 932 reads "932  Japan (Shift-JIS)" in English.
    return FillFormat(
        text, {MultiByteToWide(CodePageDisplayName(std::to_string(codePage), GetUILanguage()))});
}

std::u16string invalidCharacterMessage(uint16_t character) {
    // A 16-bit value has at most four hex digits, so eight bytes hold it with its terminator. 0xAB
    // becomes "ab" and 0x3000 becomes "3000"; the 0x before it is part of the message.
    char code[8];
    std::snprintf(code, sizeof code, "%x", unsigned(character));
    std::u16string text = ByUILanguageW("Invalid character: '0x%x' cannot be entered here.",
                                        "不正な文字（0x%x）が含まれています。入力できません。",
                                        "Carácter inválido: No se puede ingresar '0x%x' aquí.");
    return FillFormat(text, {QString::fromLatin1(code).toStdU16String()}, u"%x");
}

void showError(ApplicationInfo& info, const std::u16string& text) {
    // The callback holds only a reference to the text, so Report has to run it before returning.
    info.Report([&text] { ShowAlertW(304, text); });
}

// Handlers are tried from top to bottom, so a derived kind must stand above its base. The two
// applet kinds with a suffix are passed on as AppletCreationError; placed below that handler, they
// would get its "creating or opening" wording.
void report(ApplicationInfo& info) {
    try {
        // Throws the exception under way again with its own type kept. SilentErrorException is
        // matched first, and its empty handler ends the matter without an alert.
        throw;
    } catch (const SilentErrorException&) {
    } catch (const std::bad_alloc&) {
        info.ReportOutOfMemory();
    } catch (const ErrorCodeException& e) {
        info.ReportErrorCode(e.code());
    } catch (uint16_t code) {
        // A thrown number matches only its exact type, since catch applies no integer conversions:
        // a uint16_t is taken as an error code and an int32_t as an HRESULT.
        info.ReportErrorCode(code);
    } catch (const HResultException& e) {
        info.ReportHResult(e.hr());
    } catch (int32_t hr) {
        info.ReportHResult(hr);
    } catch (const TranslationEngineCreationError_CannotBeStarted& e) {
        showError(info, engineNotStarted(e.code()));
    } catch (const TranslationEngineCreationError&) {
        showError(info, engineNotStarted(-1));
    } catch (const TranslationPreferencesCreationError_CannotBeFound&) {
        showError(info,
                  missingComponent("An error occurred finding the translation options in the "
                                   "translation engine: ",
                                   "翻訳エンジンに対する環境設定ファイルを検索中にエラーが起き"
                                   "ました。",
                                   "Ocurrió un error al encontrar las opciones de traducción en "
                                   "la máquina de traducción:"));
    } catch (const TranslationPreferencesCreationError_NotSupported&) {
        showError(info,
                  ByUILanguageW("This translation engine does not support translation options.",
                                "この翻訳エンジンには翻訳設定を行うことができません。",
                                "Esta máquina de traducción no acepta opciones de traducción."));
    } catch (const TranslationPreferencesCreationError_CannotBeStarted&) {
        showError(info,
                  missingComponent("An error occurred opening the translation options in the "
                                   "translation engine: ",
                                   "翻訳エンジンに対する環境設定ファイルをロード中にエラーが起"
                                   "きました。",
                                   "Ocurrió un error al abrir las opciones de traducción en la "
                                   "máquina de traducción:"));
    } catch (const TranslationEngineLocatorCreationError&) {
        showError(info,
                  missingComponent("An error occurred creating or opening the translation "
                                   "engine locator: ",
                                   "翻訳エンジンロケーターを作成／起動中にエラーが起きました。",
                                   "Ocurrió un error al crear o abrir el localizador de la "
                                   "máquina de traducción:"));
    } catch (const TranslationPreferencesCreationError&) {
        showError(info,
                  missingComponent("An error occurred creating the translation options in the "
                                   "translation engine: ",
                                   "翻訳エンジンに対する環境設定ファイルを作成中にエラーが起き"
                                   "ました。",
                                   "Ocurrió un error al crear las opciones de traducción en la "
                                   "máquina de traducción:"));
    } catch (const AppletCreationError_CannotBeFound& e) {
        showError(info, appletMessage(kAppletNotFound, e));
    } catch (const AppletCreationError_CannotBeStarted& e) {
        showError(info, appletMessage(kAppletNotStarted, e));
    } catch (const AppletCreationError& e) {
        showError(info, appletMessage(kAppletNotCreated, e));
    } catch (const CodePageNotInstalledException& e) {
        showError(info, codePageMessage(e.CodePage()));
    } catch (const InvalidCharacterEnteredException& e) {
        showError(info, invalidCharacterMessage(e.character()));
    } catch (...) {
        // Types without a handler above, such as std::runtime_error or a thrown string, end up
        // here. Whatever text they carry is not passed on.
        info.ReportException();
    }
}

} // namespace

void ReportStandardException() {
    ApplicationInfo* info = ApplicationInfo::Get();
    // Without an ApplicationInfo there is nothing to report through, so a beep is the only sign
    // and the exception is dropped.
    if (!info) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // While an alert is open, events can still run code that fails and arrives here again.
    // Returning early keeps a second alert from opening over the first.
    if (info->IsReporting())
        return;
    report(*info);
}
