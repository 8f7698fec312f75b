#pragma once
// The command bar: a small window, for browsers other than Internet
// Explorer, with one button per command of the web translator. Translated
// pages open it with a script; its page and images are private answers of
// the proxy ("vrcmd|" and "prxy|" hosts).

#include <string>

// The script that opens the command bar for a page (URL without scheme, as
// bytes); empty for a page made for a browser that does not use the proxy
// ("f|").
std::u16string MakeCommandBarPopupScript(const std::string& url);
inline std::u16string BuildCommandWindowScript(const std::string& url, bool) {
    return MakeCommandBarPopupScript(url);
}

// The bar's page for the page at `realURL` shown with the private fields
// `prefix` ("vrcmd|" and the current command), as UTF-8. With the
// Netscape 6 flag the buttons open new windows.
std::string BuildCommandBarPage(bool netscape6, const std::string& realURL,
                                const std::string& prefix);
