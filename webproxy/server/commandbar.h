#pragma once
// The command bar: a small window, for browsers other than Internet
// Explorer, with one button per command of the web translator. Translated
// pages open it with a script; its page and images are private answers of
// the proxy ("vrcmd|" and "prxy|" hosts), which the bar and its page name
// by the proxy's names under ".localhost", as browsers accept no "|".

#include <string>

// The script that opens the command bar for a page (URL without scheme, as
// bytes) shown through the proxy at `proxyPort`; empty for a page made for
// a browser that does not use the proxy ("f|").
std::u16string MakeCommandBarPopupScript(const std::string& url, int proxyPort);
inline std::u16string BuildCommandWindowScript(const std::string& url, bool, int proxyPort) {
    return MakeCommandBarPopupScript(url, proxyPort);
}

// The bar's page for the page at `realURL` shown with the private fields
// `prefix` ("vrcmd|" and the current command), as UTF-8, its buttons and
// images at the proxy's port. With the Netscape 6 flag the buttons open
// new windows.
std::string BuildCommandBarPage(bool netscape6, const std::string& realURL,
                                const std::string& prefix, int proxyPort);
