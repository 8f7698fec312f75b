/*
 * Composes the error window's lines, choosing the English or Japanese wording at the moment of the
 * call and filling in codes or counts. Nothing here writes to the window; callers get the finished
 * string. The last function differs from the rest in taking its input from the exception in flight
 * instead of a parameter.
 */
#include "editor/document/workermessages.h"

#include "framework/hresultname.h"
#include "framework/localizedtext.h"
#include "framework/silenterrorexception.h"

#include <cstdio>
#include <exception>

namespace {

// Shared by the scanning and context building lines, so in Japanese the two read the same.
constexpr const char* kInternalErrorJapanese =
    "バックグラウンドで、内部エラー（詳細不明）が発生しました";

} // namespace

std::string ScanningFailedLine(HRESULT hr) {
    return FillFormat(ByUILanguage("HRESULT=%s error in BackgroundScanningThread",
                                   "HRESULT=%s バックグラウンド・エラーが発生しました"),
                      {HResultName(hr)});
}

std::string ScanningInternalErrorLine() {
    return ByUILanguage("Unknown internal error in BackgroundScanningThread",
                        kInternalErrorJapanese);
}

// Gives the code as hexadecimal digits, unlike the scanning line, which uses HResultName. The
// buffer has room to spare: "0x", eight digits and the terminator take 11 of 16 bytes. The text
// already includes "0x", so the whole "0x%x" is passed as the placeholder.
std::string ContextBuildingFailedLine(HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%x", unsigned(hr));
    return FillFormat(ByUILanguage("HRESULT=0x%x error in BackgroundContextBuilderThread",
                                   "HRESULT=0x%x バックグラウンド・エラーが発生しました"),
                      {code}, "0x%x");
}

std::string ContextBuildingInternalErrorLine() {
    return ByUILanguage("Unknown internal error in BackgroundContextBuilderThread",
                        kInternalErrorJapanese);
}

std::string MultipleSentencesLine() {
    return ByUILanguage("Translation Engine returned multiple sentences for one source sentence - "
                        "ignoring successive ones.",
                        "翻訳エンジンが、１つの原文に対して複数の訳文を出力しました。"
                        "最初の訳文のみを使用します。");
}

std::string RecordWithoutRangesLine() {
    return ByUILanguage("Translation Engine returned questionable dictionary source record - with "
                        "no source or translation word ranges.",
                        "翻訳エンジンが、処理できない辞書エントリを読み込みました。"
                        "原語が空白か、もしくは訳語が不正です。");
}

// The limit is passed twice because both wordings mention it twice.
std::string SentenceCutLine(size_t limit) {
    std::string count = std::to_string(limit);
    return FillFormat(ByUILanguage("A sentence longer than %s characters was cut: only its first "
                                   "%s characters were translated.",
                                   "%s 文字を超える文を切り詰めました。最初の %s "
                                   "文字だけを翻訳しました。"),
                      {count, count});
}

// Rethrows the current exception to sort it by type. Outside a catch block the bare throw would
// end the program through std::terminate.
std::string BackgroundWorkStoppedLine() {
    std::string what;
    try {
        throw;
    } catch (const SilentErrorException&) {
        // Returns before the line is composed, so the caller gets an empty string rather than a
        // message with a blank reason.
        return {};
    } catch (const TranslatingWorkerFailed&) {
        what = ByUILanguage("the translation engine failed while translating",
                            "翻訳中に翻訳エンジンが失敗しました");
    } catch (HRESULT hr) {
        // An HRESULT is a plain integer, thrown by value and not derived from std::exception, so
        // it needs its own handler.
        what = "HRESULT=" + HResultName(hr);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (const char* text) {
        what = text;
    } catch (...) {
        // Catches whatever type is left, so that sorting the failure doesn't let it escape to the
        // caller.
        what = ByUILanguage("unknown internal error", "内部エラー（詳細不明）");
    }
    return FillFormat(ByUILanguage("Background work stopped after an error: %s",
                                   "エラーのため、バックグラウンドの処理を停止しました: %s"),
                      {what});
}
