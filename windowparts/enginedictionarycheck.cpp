/*
 * Asks the engine to check each user dictionary in its options and shows one alert for every one
 * that fails.
 */
#include "windowparts/enginedictionarycheck.h"

#include "engine/dictionarylist.h"
#include "framework/alerts.h"
#include "framework/localizedtext.h"
#include "framework/textconversions.h"
#include "platform/com/combstr.h"
#include "platform/engine/engineoptions.h"

namespace {

constexpr int kNoticeAlert = 302;

} // namespace

// Returns the failing names in list order. Options without IEngineOptions give an empty list, so
// nothing is reported for them. The error sink stays cleared afterwards; a caller that wants one
// must set it after this call.
std::vector<std::string> CheckEngineDictionaries(IDispatch* options) {
    std::vector<std::string> failed;
    const ComPtr<IEngineOptions> checker = ComPtr<IDispatch>(options).query<IEngineOptions>();
    if (!checker)
        return failed;
    // Each failure is reported once, by the caller, not by an older sink too.
    checker->SetErrorSink(nullptr);
    for (const std::string& name : DictionaryListFromEngine(options)) {
        // Starts as a failure, so a check that throws counts as a failed dictionary and the loop
        // goes on to the next.
        HRESULT result = E_FAIL;
        try {
            result = checker->CheckUserDictionary(ComBstr(MultiByteToWide(name)).get(), 0);
        } catch (...) {
        }
        if (FAILED(result))
            failed.push_back(name);
    }
    return failed;
}

std::u16string DictionaryLoadFailureText(const std::string& name) {
    std::string shown = name;
    for (std::string_view prefix : {std::string_view("file:///"), std::string_view("builtin://")})
        if (shown.starts_with(prefix)) {
            shown.erase(0, prefix.size());
            break;
        }
    return FillFormat(
        ByUILanguageW("Attempt to load dictionary %s failed. It is damaged or missing.",
                      "辞書 %s のロードに失敗しました。"
                      "この辞書は壊れているか、あるいは存在しません。",
                      "Falló el intento de cargar el diccionario %s. Falta o está "
                      "dañado."),
        {MultiByteToWide(shown)});
}

void CheckAndReportEngineDictionaries(IDispatch* options, HWND owner) {
    for (const std::string& name : CheckEngineDictionaries(options))
        ShowAlertExW(kNoticeAlert, owner, DictionaryLoadFailureText(name));
}
