/*
 * Checks the HTML and script texts built for the command bar and for the error pages by searching
 * them for expected fragments. Expected proxy addresses are put together with the same name
 * encoding as the proxy's, so the tests follow a change in that encoding. The command bar cases
 * cover which button is disabled, the language of labels, and URLs that hold quotes and markup;
 * the error page cases cover titles per language and the escaping of inserted text.
 */
#include "webproxy/server/commandbar.h"

#include "framework/uilanguage.h"
#include "webproxy/server/errorpage.h"
#include "webproxy/server/localhostname.h"
#include "webproxy/server/optionsapplet.h"

#include <gtest/gtest.h>

namespace {

// Moves on by one character after a match, so overlapping matches count too.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Where the proxy at port 8080 shows `url` ("host/path") with `fields`.
std::string atName(const std::string& fields, const std::string& host, const std::string& path) {
    // Fields and host are encoded together as one name, and the path follows the port unencoded.
    // An image is asked for with its file name as the host and "/" as the path.
    return "http://" + LocalhostNameOf(fields + host) + ":8080" + path;
}

// The command in the prefix decides which button is disabled; a prefix with no command, "vrcmd|",
// counts as showing the original. The third case spells its command in lower case, so the match
// must not depend on case.
TEST(CommandBarPage, DisablesTheCurrentCommandAndLinksTheOthersUnderNamesBrowsersAccept) {
    struct Case {
        const char* prefix;
        const char* disabled;
        const char* linked;
    };
    for (Case c :
         {Case{"vrcmd|TranslatePage|", "kTranslatePageDisabled.gif", "UnTranslated|"},
          Case{"vrcmd|", "kShowOriginalDisabled.gif", "TranslatePageInterlinear|"},
          Case{"vrcmd|translatepagehanda|", "kTranslateHNADisabled.gif", "TranslatePage|"}}) {
        std::string page = BuildCommandBarPage(false, "a.com/x", c.prefix, 8080);
        // One disabled button here and four links below: the current command must not also be
        // linked.
        EXPECT_EQ(count(page, "disabled-gif"), 1u) << c.prefix;
        EXPECT_NE(page.find("src=\"" + atName("prxy|", std::string(c.disabled), "/") + "\""),
                  std::string::npos)
            << c.prefix;
        EXPECT_EQ(count(page, "OpenURLInOpenerWindow('http://"), 4u) << c.prefix;
        EXPECT_NE(page.find("OpenURLInOpenerWindow('" + atName(c.linked, "a.com", "/x") + "')"),
                  std::string::npos)
            << c.prefix;
        EXPECT_NE(page.find("top.opener.location.href = newURL;"), std::string::npos);
        // The options link carries the token before the page's own prefix, so the command the page
        // was shown with stays in the address.
        EXPECT_NE(page.find("<A href=\"" +
                            atName("ShowOptionsDlg|" + OptionsCommandToken() + "|" + c.prefix,
                                   "a.com", "/x") +
                            "\">"),
                  std::string::npos)
            << c.prefix;
        // No address of the bar holds a "|", which browsers refuse.
        for (size_t at = page.find("http://"); at != std::string::npos;
             at = page.find("http://", at + 1)) {
            // An address ends at the first quote of either kind, since the page puts some in
            // attributes and others in script strings.
            const std::string address = page.substr(at, page.find_first_of("'\"", at) - at);
            EXPECT_EQ(address.find('|'), std::string::npos) << address;
        }
    }
    EXPECT_NE(BuildCommandBarPage(true, "a.com/", "vrcmd|", 8080).find("window.open(newURL)"),
              std::string::npos);
}

TEST(CommandBarPage, LabelsFollowTheUILanguage) {
    // Language 1 still gives English labels on the bar, while 2 gives Spanish ones.
    SetUILanguage(1);
    EXPECT_NE(BuildCommandBarPage(false, "a.com/", "vrcmd|", 8080)
                  .find("alt=\"Translate Page\" title=\"Translate Page\""),
              std::string::npos);
    SetUILanguage(2);
    EXPECT_NE(BuildCommandBarPage(false, "a.com/", "vrcmd|", 8080)
                  .find("alt=\"Traducir Página\" title=\"Traducir Página\""),
              std::string::npos);
    // Puts the language back so that the choice does not carry over into later tests; a failed
    // EXPECT above does not skip this line.
    SetUILanguage(0);
}

TEST(CommandBarPage, AHostileURLCannotLeaveItsQuotes) {
    // Tries to end the script string with an apostrophe, then the attribute with a double quote,
    // and then to open a script element.
    std::string url = "a.com/x');alert(1);('\"><script>alert(2)</script>";
    std::string page = BuildCommandBarPage(false, url, "vrcmd|", 8080);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("');alert(1)"), std::string::npos);
    EXPECT_EQ(page.find("\"><script"), std::string::npos);
    EXPECT_NE(page.find("/x\\u0027);alert(1);(\\u0027"), std::string::npos);
}

TEST(CommandBarPopupScript, OpensTheBarAtItsNameUnlessThePageWasMadeWithoutTheProxy) {
    std::u16string script = MakeCommandBarPopupScript("TranslatePage|a.com/x", 8080);
    // The command in front of the host moves behind "vrcmd|" in the bar's name.
    const std::string bar = atName("vrcmd|TranslatePage|", "a.com", "/x");
    EXPECT_NE(script.find(u"msgWindow=window.open(\"" + std::u16string(bar.begin(), bar.end()) +
                          u"\",\"VrProxyCommands\",\"alwaysRaised=yes,dependent=no,hotkeys=no,"
                          u"innerWidth=225,width=255,innerHeight=35,height=35,titleBar=yes\")"),
              std::u16string::npos);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // script begins with the text.
    EXPECT_EQ(script.rfind(u"<SCRIPT Language=\"JavaScript\">\nfunction onFocus() {", 0), 0u);
    EXPECT_NE(script.find(u"addEventListener(\"focus\", onFocus)"), std::u16string::npos);
    // The mark is given as a capital "F|" here, so it too must be matched without regard to case.
    EXPECT_TRUE(MakeCommandBarPopupScript("F|TranslatePage|a.com/", 8080).empty());
    // A closing script tag inside a string would still end the element for an HTML parser, so it
    // must not appear as written.
    std::u16string hostile =
        MakeCommandBarPopupScript("a.com/\"</SCRIPT><script>x()</script>", 8080);
    EXPECT_EQ(hostile.find(u"</SCRIPT><script>"), std::u16string::npos);
    EXPECT_EQ(BuildCommandWindowScript("a.com/", true, 8080),
              MakeCommandBarPopupScript("a.com/", 8080));
}

// Each way of not reaching a server has its own title in every UI
// language; the Part's own texts stay for a connection that timed out.
TEST(ErrorPage, ConnectionPagesSayWhatHappened) {
    struct Case {
        ErrorFamily family;
        LONG language;
        const char* title;
    };
    const Case cases[] = {
        {ErrorFamily::ConnectionTimedOut, 0, "<title>Connection Timed Out</title>"},
        {ErrorFamily::ConnectionTimedOut, 1, "<title>接続タイムアウト</title>"},
        {ErrorFamily::ConnectionTimedOut, 2, "<title>Agotado el tiempo de conexión</title>"},
        {ErrorFamily::ConnectionRefused, 1, "<title>接続拒否</title>"},
        {ErrorFamily::ServerNotFound, 2, "<title>Servidor no encontrado</title>"},
        {ErrorFamily::ConnectionFailed, 0, "<title>Connection Failed</title>"},
        {ErrorFamily::ConnectionFailed, 1, "<title>接続エラー</title>"},
        {ErrorFamily::ConnectionFailed, 2, "<title>Error de conexión</title>"},
    };
    for (const Case& c : cases)
        EXPECT_NE(BuildErrorPage(c.family, c.language, 502, {}, {"e.test"}).find(c.title),
                  std::string::npos)
            << c.title;
    // The name is put into the page's text, so its markup characters must come out as entities.
    const std::string named =
        BuildErrorPage(ErrorFamily::ServerNotFound, 0, 502, {}, {"<b>&.invalid"});
    EXPECT_NE(named.find("the name \"&lt;b&gt;&amp;.invalid\""), std::string::npos) << named;
    // The second member marks the unreached host as the upstream proxy, which changes the bold
    // message but not the title.
    EXPECT_NE(BuildErrorPage(ErrorFamily::ConnectionFailed, 0, 502, {}, {"p.test", true})
                  .find("Could not connect to the upstream proxy"),
              std::string::npos);
}

TEST(ErrorPage, EngineMessagesAreEscaped) {
    std::string page = BuildErrorPage(ErrorFamily::EngineError, 0, 500, u"<b>&\u3042</b>");
    EXPECT_NE(page.find("The translation engine produced an error:"), std::string::npos);
    // U+3042 must come out as its three UTF-8 bytes, while the markup around it is escaped.
    EXPECT_NE(page.find("<tr><td>&lt;b&gt;&amp;\xE3\x81\x82&lt;/b&gt;</td></tr>"),
              std::string::npos);
    EXPECT_NE(BuildErrorPage(ErrorFamily::EngineNotStarted, 1, 503)
                  .find("翻訳エンジンを起動できませんでした。"),
              std::string::npos);
}

} // namespace
