/*
 * Builds addresses whose host part carries fields closed by "|", and reads those fields back. The
 * build functions put the engine tag and the command in front of a name or host, and
 * LocalhostFormOfURL turns the result into a host name without bars. On the way back
 * PrivateFormOfURL restores the bars first, and PageCacheRefOf and PageOfCacheRef then search its
 * result for the marker. The functions share nothing but the constant marker, so they can be
 * called in any order.
 */
#include "browser/commands/pagecacheurls.h"

#include "webproxy/server/localhostname.h"
#include "webproxy/server/pagecache.h"
#include "webproxy/server/privateurl.h"

namespace {

// Each character is cut to one byte, so callers check isAscii first; other text would be damaged
// without notice.
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

bool isAscii(const std::u16string& text) {
    for (char16_t c : text)
        if (c > 0x7F)
            return false;
    return true;
}

} // namespace

const std::u16string& PageCacheMarker() {
    static const std::u16string marker = kPageCacheMarker;
    return marker;
}

bool EnginePairFitsTag(const std::u16string& pair) {
    return pair.find(u'|') == std::u16string::npos;
}

// In a finished tag a bare "_" is a blank and the bare "-" starts the cookie, so those characters
// and the escape sign itself are escaped within the pair. "Chinese-Traditional to Japanese_X" with
// cookie 3 gives "Chinese%2DTraditional_to_Japanese%5FX-3|". Cookie 0 is still written, as "-0".
std::u16string MakeEnginePairTag(const std::u16string& pair, int cookie) {
    if (pair.empty() || !EnginePairFitsTag(pair))
        return {};
    std::u16string tag;
    for (char16_t c : pair) {
        switch (c) {
        case u' ':
            tag += u'_';
            break;
        case u'-':
            tag += u"%2D";
            break;
        case u'_':
            tag += u"%5F";
            break;
        case u'%':
            tag += u"%25";
            break;
        default:
            tag += c;
        }
    }
    if (cookie >= 0)
        tag += u"-" + IntToWString(cookie);
    return tag + u"|";
}

std::u16string BuildPageCacheURL(const std::u16string& name, const std::u16string& command,
                                 int port, const std::u16string& pair, int cookie) {
    URLParts parts = SplitURL(name);
    parts.host = u"http://localhost:" + IntToWString(port) + u"/" +
                 MakeEnginePairTag(pair, cookie) + command + parts.host;
    return JoinURL(parts);
}

std::u16string BuildProxiedURL(const std::u16string& url, const std::u16string& command) {
    if (url.empty())
        return command;
    URLParts parts = SplitURL(url);
    // A command already in the host ends at its last bar, so only what follows it is kept:
    // "TranslatePageInterlinear|host" with "UnTranslated|" becomes "UnTranslated|host".
    parts.host = command + AfterLastBarW(parts.host);
    return JoinURL(parts);
}

std::u16string LocalhostFormOfURL(const std::u16string& url, int port) {
    const URLParts parts = SplitURL(url);
    if (port <= 0 || parts.host.find(u'|') == std::u16string::npos || !isAscii(parts.host))
        return url;
    std::string field = narrow(parts.host);
    // The page's own port travels inside the name, because the port position of the new address is
    // taken by the web translator's.
    if (parts.hasPort)
        field += ":" + std::to_string(parts.port);
    const std::string name = LocalhostNameOf(field);
    if (name.empty())
        return url;
    const std::u16string path = parts.path.empty() ? u"/" : parts.path;
    return u"http://" + std::u16string(name.begin(), name.end()) + u":" + IntToWString(port) + path;
}

// Works from the end of the text to its start, so a replacement that changes the length never
// shifts a part still to be searched.
bool RewriteCachedFrameURLs(std::u16string& text, const std::u16string& tag,
                            const std::u16string& command) {
    const std::u16string opening = u"|" + PageCacheMarker();
    bool changed = false;
    size_t end = text.size();
    while (end > 0) {
        const size_t v = text.rfind(opening, end - 1);
        if (v == std::u16string::npos)
            break;
        // For "/Chinese_to_Japanese-1|TranslatePage|" before the marker, v is the bar that closes
        // the command, i the bar that closes the tag and w the slash before the tag.
        const size_t i = v == 0 ? std::u16string::npos : text.rfind(u'|', v - 1);
        if (i == std::u16string::npos)
            break;
        const size_t w = text.rfind(u'/', i);
        // The limits keep the match to one address: a command of at most 32 and a tag of at most
        // 48 characters, each counted with its bar.
        if (w == std::u16string::npos || v - i > 32 || i - w > 48)
            break;
        const size_t tagEnd = text.find(u'|', w + 1);
        const std::u16string oldTag = text.substr(w + 1, tagEnd - w);
        const std::u16string oldCommand = text.substr(i + 1, v - i);
        if (oldTag == tag && oldCommand == command)
            break;
        // The command stands after the tag, so it is replaced first; w and tagEnd then still hold
        // for the tag.
        text.replace(i + 1, v - i, command);
        text.replace(w + 1, tagEnd - w, tag);
        changed = true;
        end = w + 1;
    }
    return changed;
}

std::u16string PrivateFormOfURL(const std::u16string& url) {
    const std::u16string unescaped = UnescapeBarsW(url);
    URLParts parts = SplitURL(unescaped);
    std::string privateHost;
    if (!isAscii(parts.host) || !PrivateHostOfLocalhostName(narrow(parts.host), privateHost))
        return unescaped;
    // The port of the given address is not written back, since LocalhostFormOfURL puts the web
    // translator's port there and the page's port into the name.
    return u"http://" + std::u16string(privateHost.begin(), privateHost.end()) + parts.path;
}

std::u16string PageCacheRefOf(const std::u16string& documentURL) {
    const std::u16string url = PrivateFormOfURL(documentURL);
    const size_t at = url.find(PageCacheMarker());
    return at == std::u16string::npos ? std::u16string() : url.substr(at);
}

std::u16string PageCacheIDOf(const std::u16string& name) {
    return PageCacheIDFromName(name);
}

std::u16string PageOfCacheRef(const std::u16string& documentURL) {
    const std::u16string ref = PageCacheRefOf(documentURL);
    if (ref.empty())
        return documentURL;
    // The search starts behind the marker, so it finds the bar after the ID:
    // "QnWebTrans|id1|host/a.html" gives "host/a.html".
    const size_t bar = ref.find(u'|', PageCacheMarker().size());
    return bar == std::u16string::npos ? ref.substr(PageCacheMarker().size()) : ref.substr(bar + 1);
}
