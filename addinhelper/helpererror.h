#pragma once
// The error reports of the translation helper: an error object with the
// class's ProgID as source and a Japanese description, set for the thread;
// the result is the failure's HRESULT, or DISP_E_EXCEPTION when it carried
// none.

#include "platform/win/hresult.h"

#include <string_view>

// `text` is UTF-8, as the sources hold it.
HRESULT ReportHelperError(std::string_view text, HRESULT failure = S_OK);

// A method that needs an engine called without one.
HRESULT NoEngineError();

// The texts of the reports.
inline constexpr std::string_view kEngineStartFailed = "翻訳エンジンの起動に失敗しました。";
inline constexpr std::string_view kNoEngineSet = "翻訳エンジンが設定されていません。";
inline constexpr std::string_view kEnginePairFailed = "翻訳エンジンペアの取得に失敗しました。";
inline constexpr std::string_view kSyncTranslationFailed = "同期翻訳処理に失敗しました。";
inline constexpr std::string_view kAsyncTranslationFailed = "非同期翻訳処理に失敗しました。";
inline constexpr std::string_view kAsyncStopFailed = "非同期翻訳の中断に失敗しました。";
inline constexpr std::string_view kEngineSpecFailed = "翻訳エンジンのスペック取得に失敗しました。";
inline constexpr std::string_view kOptionsEditorFailed = "翻訳設定エディタの起動に失敗しました。";
inline constexpr std::string_view kUnknownEnginePair = "翻訳エンジンペアが見つかりません。";
