#include "webproxy/server/commandbar.h"

#include "framework/htmlescape.h"
#include "framework/textconversions.h"
#include "framework/uilanguage.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/errorpage.h"
#include "webproxy/server/httpconnectionthread.h"
#include "webproxy/server/optionsapplet.h"
#include "webproxy/server/privatecommands.h"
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

// A URL for a script string inside an HTML attribute.
std::string inScriptAttribute(const std::string& url) {
    return utf8(EscapeHTML(EscapeScriptString(wide1252(url))));
}

std::string inAttribute(const std::string& url) {
    return utf8(EscapeHTML(wide1252(url)));
}

std::string image(const std::string& name, const std::string& label, const char* align = "") {
    return std::string("<IMG ") + align + "src=\"http://prxy|" + name + "\" alt=\"" + label + "\">";
}

std::string opener(const std::string& target) {
    return "<A href=\"#top\" onClick=\"OpenURLInOpenerWindow('http://" + target + "')\">";
}

} // namespace

std::u16string MakeCommandBarPopupScript(const std::string& url) {
    if (StartsWithNoCase(url, "f|"))
        return std::u16string();
    std::u16string open = u"msgWindow=window.open(\"http://vrcmd|" +
                          EscapeScriptString(wide1252(url)) +
                          u"\",\"VrProxyCommands\",\"alwaysRaised=yes,dependent=no,hotkeys=no,"
                          u"innerWidth=225,width=255,innerHeight=35,height=35,titleBar=yes\")";
    return u"<SCRIPT Language=\"JavaScript\">\n" + open + u"\nfunction onFocus() { var " + open +
           u" }\n</SCRIPT>";
}

std::string BuildCommandBarPage(bool netscape6, const std::string& realURL,
                                const std::string& prefix) {
    std::string current = prefix.rfind("vrcmd|", 0) == 0 ? prefix.substr(6) : prefix;
    bool spanish = GetUILanguage() == 2;
    std::string page = "<HTML>\n<HEAD>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=UTF-8\">\n<TITLE> Varnel Web Translator </TITLE>\n</HEAD>\n\n"
                       "<BODY>\n<SCRIPT LANGUAGE=\"JavaScript\">\n"
                       "<!-- hide script from old browsers\n\n";
    page += netscape6 ? "function OpenURLInOpenerWindow(newURL) {\nwindow.open(newURL)\n}\n\n"
                      : "function OpenURLInOpenerWindow(newURL) {\n\ttop.opener.location.href = "
                        "newURL;\n}\n\n";
    page += "// end hiding of script -->\n</SCRIPT>\n<NOSCRIPT>\nVarnel Web Translator requires "
            "JavaScript to support these commands.\nPlease make sure you are using a browser "
            "that supports JavaScript and that\nJavaScript is enabled.\n</NOSCRIPT>\n\n"
            "<A name=\"top\">\n";
    std::string url = inScriptAttribute(realURL);
    for (const Button& button : kButtons) {
        std::string label = spanish ? button.spanishLabel : button.label;
        bool disabled = EqualNoCase(current, button.command) ||
                        (current.empty() && std::string(button.command) == "UnTranslated|");
        if (disabled)
            page += image(button.disabledImage, label);
        else
            page += opener(button.command + url) + image(button.image, label) + "</A>\n";
    }
    page += "<A href=\"http://ShowOptionsDlg|" + OptionsCommandToken() + "|" +
            inAttribute(prefix + realURL) + "\">" +
            image("kOptions.gif", spanish ? "Opciones" : "Options") + "</A>\n";
    page += opener(std::string("UnTranslated|") + kMakerHost) +
            image("kVarnel.gif", kMakerHost, "align=\"top\" ") + "</A>\n";
    return page + "</BODY>\n</HTML>\n";
}

void HTTPConnectionThread::ServeCommandBar(const HTTPMessage& request, const std::string&) {
    // Only for browsers that use the proxy: an address of the proxy itself
    // is shared with every page shown through it, which could read the bar.
    if (atOwnAddress_)
        return answerFailure(ErrorFamily::Refused, 400);
    bool netscape6 = request.GetHeader("user-agent").find("Netscape6") != std::string::npos;
    std::string page =
        BuildCommandBarPage(netscape6, request.GetRealURL(), request.GetPrivatePrefix());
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
        // The program carries no images: every one is empty.
        writer.Write("HTTP/1.0 200 OK\r\n");
        writer.WriteHeader("content-length", "0");
        writer.WriteHeader("content-type", "image/gif");
        writer.Write("\r\n");
    }
    writer.Flush();
    CloseSocket();
}
