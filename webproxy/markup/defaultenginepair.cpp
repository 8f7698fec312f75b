/*
 * Looks the pair up through a preferences object made for each call.
 */
#include "webproxy/markup/defaultenginepair.h"

#include "webproxy/server/httpproxyprefs.h"

std::string DefaultEnginePair() {
    HTTPProxyTranslationPrefFile prefs;
    std::string pair;
    prefs.GetString("CurrentLanguagePair", pair);
    return pair;
}
