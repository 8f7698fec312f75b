/*
 * Reads the private fields at the front of a host: a command is looked up in one table, and an
 * engine field is split into a language pair and a number. Both readers first drop one leading
 * "f|", and ParseEngineField asks CommandCodeOf so that a command is not taken for a pair. The
 * host lookup ignores case.
 */
#include "webproxy/server/privatecommands.h"

#include "webproxy/markup/defaultenginepair.h"
#include "webproxy/markup/hostlist.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/proxystrings.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

struct Command {
    const char* text;
    int code;
};

// The closing "|" is part of each text, so "TranslatePage|" does not match
// "TranslatePageInterlinear|" and the order of the entries does not matter.
const Command kCommands[] = {
    {"UnTranslated|", kCommandUntranslated},
    {"TranslatePage|", kCommandTranslatePage},
    {"TranslatePageInterlinear|", kCommandInterlinear},
    {"TranslatePageHAndA|", kCommandHeadersAndAnchors},
    {"ShowOptionsDlg|", kCommandShowOptions},
};

std::string withoutLinkField(const std::string& host) {
    return StartsWithNoCase(host, "f|") ? host.substr(2) : host;
}

} // namespace

int CommandCodeOf(const std::string& host) {
    std::string rest = withoutLinkField(host);
    for (const Command& command : kCommands)
        if (StartsWithNoCase(rest, command.text))
            return command.code;
    return 0;
}

const char* CommandText(int code) {
    for (const Command& command : kCommands)
        if (command.code == code)
            return command.text;
    return "";
}

bool ParseEngineField(const std::string& host, std::string& enginePair, LONG& engineNumber) {
    std::string rest = withoutLinkField(host);
    size_t bar = rest.find('|');
    std::string field = bar == std::string::npos ? std::string() : rest.substr(0, bar);
    // A page-cache name is no engine field.
    if (CommandCodeOf(rest) != 0 || bar == std::string::npos || field == "QnWebTrans") {
        enginePair = DefaultEnginePair();
        return false;
    }
    size_t dash = field.find('-');
    // Without a number the field is taken as written: "_" stays "_" and no escape is decoded.
    if (dash == std::string::npos) {
        enginePair = field;
        engineNumber = 0;
        return true;
    }
    // The first "-" divides the field, so "English_to_Japanese--7" gives the number -7.
    std::string number = field.substr(dash + 1);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would make a good
    // number look bad. An unreadable or too large number leaves the caller's value alone.
    errno = 0;
    long value = std::strtol(number.c_str(), &end, 10);
    if (end != number.c_str() && errno == 0 && value >= std::numeric_limits<LONG>::min() &&
        value <= std::numeric_limits<LONG>::max())
        engineNumber = LONG(value);
    enginePair.clear();
    // "_" stands for a blank; a "-", "_" or "%" of the pair comes escaped.
    const std::string written = field.substr(0, dash);
    // One pass decodes both kinds, so a "_" that came from "%5F" is not turned into a blank
    // afterwards: "A%2DB_C%5FD" gives "A-B C_D". The extra step of 2 skips the rest of the escape.
    for (size_t i = 0; i < written.size(); ++i) {
        const std::string escape = written.substr(i, 3);
        if (EqualNoCase(escape, "%2D") || EqualNoCase(escape, "%5F") || escape == "%25") {
            enginePair += escape == "%25" ? '%' : EqualNoCase(escape, "%2D") ? '-' : '_';
            i += 2;
        } else {
            enginePair += written[i] == '_' ? ' ' : written[i];
        }
    }
    return true;
}

bool IsTranslatableHost(const std::string& host) {
    return !MatchesHostList(ProxyPrefs::WebTranslatorProxyExclude(), host);
}

// A leading dot counts too, so ".gif" gives an empty text.
std::string StripExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
