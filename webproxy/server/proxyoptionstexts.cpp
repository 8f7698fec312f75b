/*
 * Picks a text's string by language number; any unknown number gets English.
 */
#include "webproxy/server/proxyoptionstexts.h"

#include "framework/uilanguage.h"

QString InLanguage(const OptionsText& text, LONG language) {
    switch (language) {
    case kUILanguageJapanese:
        return QString::fromUtf8(text.japanese);
    case kUILanguageSpanish:
        return QString::fromUtf8(text.spanish);
    default:
        return QString::fromUtf8(text.english);
    }
}

QString InUILanguage(const OptionsText& text, const QString& detail) {
    const QString chosen = InLanguage(text, GetUILanguage());
    // An empty but non-null detail still replaces "%1"; only a null one leaves it.
    return detail.isNull() ? chosen : chosen.arg(detail);
}
