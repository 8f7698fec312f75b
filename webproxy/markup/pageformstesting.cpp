#include "webproxy/markup/pageformstesting.h"

#include "webproxy/server/pageform.h"

#include "platform/testing/iconvconverter.h"
#include "webproxy/server/httpproxyprefs.h"

#include <cstdlib>

namespace {

// The length counts bytes, so `body` must already be in its final charset. Without the length, the
// end of the connection is what ends the body in HTTP/1.0.
std::string answerOf(const std::string& contentType, const std::string& body,
                     bool withLength = true) {
    std::string head = "HTTP/1.0 200 OK\r\nContent-Type: " + contentType + "\r\n";
    if (withLength)
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "Server: test\r\n\r\n" + body;
}

// Names no charset, and neither do the answers that carry it as EUC-JP and ISO-2022-JP, so only
// the bytes can tell.
const char* const kJapanesePage =
    "<html><head><title>日本の犬</title></head>\n<body><h1>犬</h1>\n<p>犬は良いです。</p>\n"
    "<p>猫は大きいです。</p></body></html>\n";

// A Shift-JIS page whose first block of 32768 bytes ends with the lead byte
// of a character.
std::string splitShiftJisPage() {
    const std::string start = IconvFromUtf8("CP932", "<html><head><title>長い</title></head>"
                                                     "<body><p>犬は良いです。</p><!-- ");
    const std::string end = IconvFromUtf8("CP932", "犬 -->\n<p>猫は大きいです。</p></body></html>");
    // The fill ends at 32767 bytes, so the lead byte of the first character in `end` is byte 32768
    // and its trail byte opens the next block. The x's and that character are inside a comment.
    // `start` must stay shorter than 32767 bytes, or the unsigned subtraction wraps.
    std::string page = start + std::string(32767 - start.size(), 'x') + end;
    return page;
}

} // namespace

// Each entry holds a name, an engine field and a whole answer. The name is both the request path
// without its leading slash and the stem of the golden files, so renaming a page means new golden
// files. The engine field goes in front of the form's command, and is empty for the English pages.
std::vector<FormsPage> MakeFormsCorpus() {
    std::vector<FormsPage> pages;
    pages.push_back(
        {"plain.html", "",
         answerOf("text/html; charset=iso-8859-1",
                  "<!DOCTYPE html>\n<html><head><title>A good dog</title>\n"
                  "<meta name=\"description\" content=\"dogs\"></head>\n"
                  "<body><h1>The big dog</h1>\n<p>I see a good dog. It is big.</p>\n"
                  "<p><a href=\"next.html\">Read the next page</a> or <a href=\"#end\">go to "
                  "the end</a>.</p>\n"
                  "<form action=\"/search\" method=\"get\"><input name=\"q\" value=\"dog\" "
                  "title=\"Search words\"><select name=\"s\"><option>big</option><option>good"
                  "</option></select><input type=\"submit\" value=\"Find\"></form>\n"
                  "<dl><dt>AT&amp;T dog</dt><dd>A good friend.</dd></dl>\n"
                  "<p id=\"end\">AT&amp;T &lt;b&gt; is a name: caf\xE9.</p>\n</body></html>\n")});
    // The charset is named only in the META element, not in the HTTP head.
    pages.push_back(
        {"meta.html", "Japanese_to_English-0|",
         answerOf("text/html",
                  IconvFromUtf8("CP932", "<html><head><meta http-equiv=\"Content-Type\" "
                                         "content=\"text/html; charset=Shift_JIS\">\n"
                                         "<title>本</title></head>\n<body><h2>本のページ</h2>\n"
                                         "<p>私は本を読む。</p></body></html>\n"))});
    pages.push_back({"euc.html", "Japanese_to_English-0|",
                     answerOf("text/html", IconvFromUtf8("EUC-JP", kJapanesePage))});
    pages.push_back({"jis.html", "Japanese_to_English-0|",
                     answerOf("text/html", IconvFromUtf8("ISO-2022-JP", kJapanesePage))});
    pages.push_back({"split.html", "Japanese_to_English-0|",
                     answerOf("text/html; charset=shift_jis", splitShiftJisPage())});
    // The page lies in a directory, so "left.html" means /dir/left.html while "/top/right.html"
    // starts from the root. Absolute and javascript: addresses stand beside them.
    pages.push_back(
        {"dir/frames.html", "",
         answerOf("text/html",
                  "<html><head><title>Frames</title></head>\n<frameset cols=\"50%,50%\">"
                  "<frame src=\"left.html\" name=\"left\"><frame src=\"/top/right.html\">"
                  "<frame src='http://other.test/abs.html'>\n<noframes><body><p>A dog.</p>"
                  "<iframe src=\"sub/inner.html?a=1&amp;b=2\" title=\"Inner dog\"></iframe>"
                  "<iframe src=\"https://example.com/x\"></iframe>"
                  "<iframe src=javascript:void(0)></iframe></body></noframes>"
                  "</frameset></html>\n")});
    pages.push_back(
        {"base.html", "",
         answerOf("text/html",
                  "<html><head><base href=\"http://elsewhere.test/dir/\"><title>Own base</title>"
                  "</head>\n<body><p><a href=\"#top\">Top</a> <a href=\"a.html\">A page</a></p>"
                  "<iframe src=\"frame.html\"></iframe></body></html>\n")});
    pages.push_back(
        {"script.html", "",
         answerOf("text/html",
                  "<html><head><title>Script</title><script type=\"text/javascript\">var s = "
                  "\"<p>not a paragraph</p><b>bold</b>\"; if (1 < 2 && s) document.title = "
                  "\"dog\";</script>\n<style>p > b { color: red }</style></head>\n<body><p>The "
                  "dog is good.</p><script>document.write(\"<a href='#x'>x</a>\");</script>"
                  "</body></html>\n")});
    // The comment has no end, so the paragraph about the cat belongs to it and is not page text.
    pages.push_back({"comment.html", "",
                     answerOf("text/html", "<html><body><p>The dog is big.</p>\n<!-- never "
                                           "closed <p>The cat</p>\n")});
    // One attribute value of 70000 characters, more than a 16-bit length can hold and longer than
    // two blocks of 32768 bytes.
    pages.push_back({"huge.html", "",
                     answerOf("text/html", "<html><body><p title=\"" + std::string(70000, 'x') +
                                               "\">The big dog.</p>\n<p>The good cat.</p>"
                                               "</body></html>\n")});
    // In plain text "&" and "<really>" are ordinary characters and not markup.
    pages.push_back({"text.txt", "",
                     answerOf("text/plain; charset=us-ascii",
                              "I see a good dog.\nThe cat is big & good <really>.\n")});
    pages.push_back({"nolength.html", "",
                     answerOf("text/html",
                              "<html><head><title>No length</title></head>\n<body><h2>The good "
                              "book</h2>\n<p>I read the book.</p></body></html>\n",
                              false)});
    return pages;
}

// The variable is set before the server is made, so it is in place from the server's start. The
// preferences are written here too, and because the test fixture declares this object ahead of its
// proxy, they are there before the proxy is constructed.
StandInForPages::StandInForPages() {
    setenv("QN_STANDIN_INSTALLED_DICTIONARIES", "0", 1);
    server_ = std::make_unique<ScopedStandInServer>();
    HTTPProxyMainPrefFile prefs;
    prefs.SetLong("ProxyEnabled", 1);
    prefs.SetLong("InitialPagrEzurelation", 'E');
    prefs.DeleteValue("WebTranslatorProxyExclude");
}

StandInForPages::~StandInForPages() {
    // Stopped by hand, because the member would otherwise be destroyed only after this body, when
    // the variable is already gone.
    server_.reset();
    unsetenv("QN_STANDIN_INSTALLED_DICTIONARIES");
}

TestOrigin::Handler ServeFormsPages(std::vector<FormsPage> pages) {
    // The handler owns its copy of the pages, so it does not depend on the caller's vector staying
    // alive.
    return [pages = std::move(pages)](const OriginRequest& request, SOCKET client) {
        // Takes what stands between the first two spaces: "GET /plain.html HTTP/1.1" gives
        // "/plain.html". The match below is exact, so a path with a query gets the 404.
        std::string path = request.requestLine.substr(request.requestLine.find(' ') + 1);
        path = path.substr(0, path.find(' '));
        for (const FormsPage& page : pages) {
            if (path != "/" + page.name)
                continue;
            SendText(client, page.answer);
            return;
        }
        SendText(client, "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n"
                         "Content-Length: 9\r\n\r\nnot found");
    };
}

// Returns the answer with its head, as received, or an empty string when the connection cannot be
// made.
std::string RawProxyAnswer(int proxyPort, const std::string& request) {
    SOCKET socket = ConnectLoopback(proxyPort);
    if (socket == INVALID_SOCKET)
        return {};
    SendText(socket, request);
    std::string answer = ReceiveAll(socket);
    closesocket(socket);
    return answer;
}

std::string InForm(int proxyPort, const std::string& command, const std::string& page) {
    return PageForm(command, proxyPort).AddressOf("http://" + page);
}
