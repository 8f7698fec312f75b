/*
 * Keeps one atomic language value, English until it is settled, and hands the current value in as
 * the fallback.
 */
#include "addinhelper/assistlanguage.h"

#include "framework/uilanguage.h"
#include "framework/uilanguagepreference.h"

#include <atomic>

namespace {

std::atomic<LONG> language{kUILanguageEnglish};

} // namespace

LONG AssistUILanguage() {
    return language;
}

void SettleAssistUILanguage() {
    language = UILanguageFromPreferences(language);
}
