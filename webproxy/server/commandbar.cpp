#include "webproxy/server/commandbar.h"

#include "framework/htmlescape.h"
#include "framework/textconversions.h"
#include "framework/uilanguage.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/commandbarimages.h"
#include "webproxy/server/errorpage.h"
#include "webproxy/server/httpconnectionthread.h"
#include "webproxy/server/optionsapplet.h"
#include "webproxy/server/pageform.h"
#include "webproxy/server/privatecommands.h"
#include "webproxy/server/privateurl.h"
#include "webproxy/server/proxystrings.h"

namespace {

struct Button {
    const char* command;
    const char* image;
    const char* disabledImage;
    const char* label;
    const char* spanishLabel;
};

const Button kButtons[] = {
    {"UnTranslated|", "kShowOriginal.gif", "kShowOriginalDisabled.gif", "Show Untranslated",
     "Mostrar sin traducción"},
    {"TranslatePage|", "kTranslatePage.gif", "kTranslatePageDisabled.gif", "Translate Page",
     "Traducir Página"},
    {"TranslatePageInterlinear|", "kTranslateEandJPage.gif", "kTranslateEandJPageDisabled.gif",
     "Translate Interlinear", "Traducir Interlineal"},
    {"TranslatePageHAndA|", "kTranslateHNA.gif", "kTranslateHNADisabled.gif",
     "Translate Headers and Anchors", "Traducir Cabeceras y Anclajes"},
};

// The maker's web host, which the logo links to.
constexpr const char* kMakerHost = "www.varnel.example/";

std::string utf8(const std::u16string& text) {
    return WideToMultiByteInCodePage(text, 65001);
}

std::u16string wide1252(const std::string& bytes) {
    return MultiByteToWideInCodePage(bytes, 1252);
}

// Where a browser reaches the page at `url` ("host[:port]/path", any
// private fields in front of the host replaced by `fields`): under the
// proxy's name for those fields at its port. Empty when no name fits.
std::string atName(const std::string& fields, const std::string& url, int proxyPort) {
    return PageForm(fields, proxyPort).AddressInForm("http://" + url);
}

// A URL for a script string inside an HTML attribute.
std::string inScriptAttribute(const std::string& url) {
    return utf8(EscapeHTML(EscapeScriptString(wide1252(url))));
}

std::string inAttribute(const std::string& url) {
    return utf8(EscapeHTML(wide1252(url)));
}

// A button's image, named by its label also where the pointer rests on it.
std::string image(const std::string& name, const std::string& label, int proxyPort,
                  const char* align = "") {
    return std::string("<IMG ") + align + "src=\"" + atName("prxy|", name, proxyPort) +
           "\" alt=\"" + label + "\" title=\"" + label + "\">";
}

std::string opener(const std::string& address) {
    return "<A href=\"#top\" onClick=\"OpenURLInOpenerWindow('" + inScriptAttribute(address) +
           "')\">";
}

} // namespace

std::u16string MakeCommandBarPopupScript(const std::string& url, int proxyPort) {
    if (StartsWithNoCase(url, "f|"))
        return std::u16string();
    const std::string bar =
        atName("vrcmd|" + PrivatePrefixOf(url.substr(0, url.find('/'))), url, proxyPort);
    if (bar.empty())
        return std::u16string();
    // Browsers open no window that no click asked for: the page's first
    // click (or its getting the focus) opens the bar when loading could
    // not. A bar the page cannot find by its name (one opened by the page
    // before, from another site) asks the page which bar it wants. Frames
    // leave the bar to their page.
    const std::u16string address = EscapeScriptString(wide1252(bar));
    return u"<SCRIPT Language=\"JavaScript\">\n"
           u"function onFocus() { if (self == top && (!window.msgWindow || msgWindow.closed)) "
           u"msgWindow=window.open(\"" +
           address +
           u"\",\"VrProxyCommands\",\"alwaysRaised=yes,dependent=no,hotkeys=no,"
           u"innerWidth=225,width=255,innerHeight=35,height=35,titleBar=yes\") }\n"
           u"onFocus(); addEventListener(\"focus\", onFocus); "
           u"addEventListener(\"click\", onFocus, true)\n"
           u"addEventListener(\"message\", function (e) { if (self == top && e.data == "
           u"\"VrProxyCommands\" && /^http:\\/\\/(vrcmd|showoptionsdlg)--[^\\/]*\\.localhost:" +
           IntToWString(proxyPort) +
           u"$/.test(e.origin)) { msgWindow = e.source; e.source.postMessage(\"" + address +
           u"\", e.origin) } })\n</SCRIPT>";
}

std::string BuildCommandBarPage(bool netscape6, const std::string& realURL,
                                const std::string& prefix, int proxyPort) {
    std::string current = prefix.rfind("vrcmd|", 0) == 0 ? prefix.substr(6) : prefix;
    bool spanish = GetUILanguage() == 2;
    std::string page = "<HTML>\n<HEAD>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=UTF-8\">\n<TITLE> Varnel Web Translator </TITLE>\n"
                       // The buttons in one row that fits the bar's window.
                       "<STYLE>body { margin: 3px 4px; white-space: nowrap } "
                       "img { border: 0; vertical-align: middle }</STYLE>\n</HEAD>\n\n"
                       "<BODY>\n<SCRIPT LANGUAGE=\"JavaScript\">\n"
                       "<!-- hide script from old browsers\n\n";
    // Without the page that opened the bar (closed, or the bar opened by
    // hand), a button opens a window of its own.
    page += netscape6 ? "function OpenURLInOpenerWindow(newURL) {\nwindow.open(newURL)\n}\n\n"
                      : "function OpenURLInOpenerWindow(newURL) {\n\tif (top.opener && "
                        "!top.opener.closed) top.opener.location.href = newURL;\n"
                        "\telse window.open(newURL);\n}\n\n";
    // The page that opened the bar names the bar it wants (another, once
    // it has moved on to another page or form).
    page +=
        "setInterval(function () { if (top.opener && !top.opener.closed) "
        "top.opener.postMessage(\"VrProxyCommands\", \"*\") }, 500)\n"
        "addEventListener(\"message\", function (e) {\n"
        "\tif (e.source != top.opener || typeof e.data != \"string\") return\n"
        "\ttry { var bar = new URL(e.data) } catch (error) { return }\n"
        "\tif (bar.protocol == \"http:\" && /^vrcmd--[^\\/]*\\.localhost$/.test(bar.hostname) "
        "&& bar.port == location.port && bar.href != location.href) location.replace(bar.href)\n"
        "})\n\n";
    page += "// end hiding of script -->\n</SCRIPT>\n<NOSCRIPT>\nVarnel Web Translator requires "
            "JavaScript to support these commands.\nPlease make sure you are using a browser "
            "that supports JavaScript and that\nJavaScript is enabled.\n</NOSCRIPT>\n\n"
            "<A name=\"top\">\n";
    for (const Button& button : kButtons) {
        std::string label = spanish ? button.spanishLabel : button.label;
        const std::string address = atName(button.command, realURL, proxyPort);
        bool disabled = EqualNoCase(current, button.command) ||
                        (current.empty() && std::string(button.command) == "UnTranslated|") ||
                        address.empty();
        if (disabled)
            page += image(button.disabledImage, label, proxyPort);
        else
            page += opener(address) + image(button.image, label, proxyPort) + "</A>\n";
    }
    const std::string options = spanish ? "Opciones" : "Options";
    const std::string optionsAddress =
        atName("ShowOptionsDlg|" + OptionsCommandToken() + "|" + prefix, realURL, proxyPort);
    if (optionsAddress.empty())
        page += image("kOptions.gif", options, proxyPort) + "\n";
    else
        page += "<A href=\"" + inAttribute(optionsAddress) + "\">" +
                image("kOptions.gif", options, proxyPort) + "</A>\n";
    page += opener(atName("UnTranslated|", kMakerHost, proxyPort)) +
            image("kVarnel.gif", kMakerHost, proxyPort, "align=\"top\" ") + "</A>\n";
    return page + "</BODY>\n</HTML>\n";
}

void HTTPConnectionThread::ServeCommandBar(const HTTPMessage& request, const std::string&) {
    // The bar, with the options secret, has a name of its own: an address
    // of the proxy itself is shared with every page shown without it.
    if (atOwnAddress_) {
        if (pathFormHost_.empty())
            return answerFailure(ErrorFamily::Refused, 400);
        return redirectToOwnName(request);
    }
    bool netscape6 = request.GetHeader("user-agent").find("Netscape6") != std::string::npos;
    std::string page = BuildCommandBarPage(netscape6, request.GetRealURL(),
                                           request.GetPrivatePrefix(), LocalPortOf(clientSocket));
    BufferedWriteSocketWrapper writer(clientSocket);
    writer.Write("HTTP/1.0 200 OK\r\n");
    writer.WriteHeader("content-length", std::to_string(page.size()));
    writer.WriteHeader("content-type", "text/html");
    writer.WriteHeader("cache-control", "no-store");
    writer.Write("\r\n");
    writer.Write(page);
    writer.Flush();
    CloseSocket();
}

void HTTPConnectionThread::ServePrivateResource(const HTTPMessage& request, const std::string&) {
    std::string name = StripExtension(request.GetRealHost());
    BufferedWriteSocketWrapper writer(clientSocket);
    if (name.empty()) {
        std::string text = "BAD PRIVATE URL\r\n";
        writer.Write("HTTP/1.0 400 Bad Request\r\n");
        writer.WriteHeader("content-type", "text/plain");
        writer.WriteHeader("content-length", std::to_string(text.size()));
        writer.Write("\r\n" + text);
    } else {
        // An image the program does not carry is empty, not an error.
        const std::string_view bytes = FindCommandBarImage(name).value_or(std::string_view());
        writer.Write("HTTP/1.0 200 OK\r\n");
        writer.WriteHeader("content-length", std::to_string(bytes.size()));
        writer.WriteHeader("content-type", "image/gif");
        writer.Write("\r\n");
        writer.Write(bytes);
    }
    writer.Flush();
    CloseSocket();
}
