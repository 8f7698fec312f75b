/*
 * Rewrites absolute "http" addresses, and the Location and cookies of a response, so that the
 * browser stays in the form it is in. AddressInForm does the real work and answers empty when an
 * address has no place in the form; both AddressOf overloads turn that answer back into the
 * address they were given. FitResponseHead applies this to a response head in place and does
 * nothing for an empty form.
 */
#include "webproxy/server/pageform.h"

#include "webproxy/server/httpmessage.h"
#include "webproxy/server/localhostname.h"
#include "webproxy/server/privateurl.h"
#include "webproxy/server/proxystrings.h"

namespace {

// Empty as soon as one character is not ASCII; the wide AddressOf then hands its input back
// unchanged.
std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c > 0x7F)
            return {};
        out += char(c);
    }
    return out;
}

// A cookie without its Domain attribute, which would share it beyond the
// name the browser shows.
std::string hostOnlyCookie(const std::string& cookie) {
    // "a=b; Domain=x.com; Path=/" becomes "a=b; Path=/". The first piece is kept even when the
    // cookie itself is called "domain".
    std::string out;
    size_t start = 0;
    while (start <= cookie.size()) {
        size_t semicolon = cookie.find(';', start);
        if (semicolon == std::string::npos)
            semicolon = cookie.size();
        const std::string attribute = cookie.substr(start, semicolon - start);
        if (start == 0 || !StartsWithNoCase(TrimLeft(attribute), "domain"))
            out += (start == 0 ? "" : ";") + attribute;
        start = semicolon + 1;
    }
    return out;
}

} // namespace

std::u16string PageForm::AddressOf(const std::u16string& address) const {
    const std::string narrowed = narrow(address);
    if (narrowed.empty())
        return address;
    const std::string result = AddressOf(narrowed);
    return std::u16string(result.begin(), result.end());
}

std::string PageForm::AddressOf(const std::string& address) const {
    const std::string inForm = AddressInForm(address);
    return inForm.empty() ? address : inForm;
}

std::string PageForm::AddressInForm(const std::string& address) const {
    std::string absolute = address;
    if (absolute.rfind("//", 0) == 0)
        absolute = "http:" + absolute;
    if (IsEmpty() || !StartsWithNoCase(absolute, "http://"))
        return {};
    std::string scheme, host, path;
    int port = 80;
    bool hasPort = false;
    SplitURLA(absolute, scheme, host, path, port, &hasPort);
    // Fields already in the address go first, or they would pile up in front of the new ones.
    host = RealHostOf(host);
    std::string named;
    // One of the proxy's own names is in a form already.
    if (host.empty() || !EqualNoCase(scheme, "http") || PrivateHostOfLocalhostName(host, named))
        return {};
    if (hasPort && port != 80)
        host += ":" + std::to_string(port);
    if (path.empty())
        path = "/";
    if (!InLocalhostNames())
        return "http://" + fields_ + host + path;
    // The site's own port is part of the host text here, because the port after the name has to be
    // the proxy's.
    const std::string name = LocalhostNameOf(fields_ + host);
    if (name.empty())
        return {};
    return "http://" + name + ":" + std::to_string(localhostPort_) + path;
}

void PageForm::FitResponseHead(HTTPMessage& response) const {
    if (IsEmpty())
        return;
    const std::string location = response.GetHeader("location");
    if (!location.empty()) {
        response.RemoveHeader("location");
        response.SetHeader("location", AddressOf(location));
    }
    std::vector<std::string> cookies;
    // The values are collected before the removal, which takes away the lines this loop reads.
    for (const auto& [name, value] : response.HeaderLines())
        if (name == "set-cookie")
            cookies.push_back(hostOnlyCookie(value));
    response.RemoveHeader("set-cookie");
    for (const std::string& cookie : cookies)
        response.AddHeader("set-cookie", cookie);
}
