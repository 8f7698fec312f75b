/*
 * Builds the proxy's own error pages in English, Japanese or Spanish and sends them as complete
 * HTTP responses. A page is a fixed frame around three parts, a title, a bold message and one
 * table cell, which the error family picks from the constant text tables. The tables hold ready
 * HTML and go in unescaped; the texts that come from elsewhere, a host name and the engine's
 * message, are escaped on their way in. Building and sending are separate steps that share only
 * the status and the page's bytes.
 */
#include "webproxy/server/errorpage.h"

#include "framework/htmlescape.h"
#include "framework/textconversions.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"

namespace {

// English, Japanese, Spanish.
struct Texts {
    const char* english;
    const char* japanese;
    const char* spanish;
    // 0 is English and 1 Japanese; any other number gives Spanish, so there is no invalid
    // language.
    const char* in(LONG language) const {
        return language == 0 ? english : language == 1 ? japanese : spanish;
    }
};

const Texts kHeading{"Varnel Web Translator Error:", "Varnel Web Translator エラー：",
                     "Error de Varnel Web Translator:"};
// The title and message a page starts with. Families that set neither, such as Generic and
// EngineError, keep both.
const Texts kUnknownTitle{"Unknown Error", "詳細不明エラー", "Error desconocido"};
const Texts kUnknownStrong{"Unknown error trying to complete that request",
                           "リクエスト処理中に詳細不明エラーが発生しました。",
                           "Error desconocido tratando de terminar esa solicitud"};
const Texts kTimedOut{"Connection Timed Out", "接続タイムアウト", "Agotado el tiempo de conexión"};
const Texts kTimedOutStrong{"Connection timed out", "接続タイムアウト",
                            "Agotado el tiempo de conexión"};
// A server or the upstream proxy that refused the connection, has a name
// without an address, or could not be reached otherwise; ^0 is its name.
const Texts kRefused{"Connection Refused", "接続拒否", "Conexión rechazada"};
// Server and proxy variants differ in the bold message only; the title and the detail below serve
// both.
const Texts kServerRefused{"The web server refused the connection",
                           "ウェブサーバーが接続を拒否しました",
                           "El servidor web rechazó la conexión"};
const Texts kProxyRefused{"The upstream proxy refused the connection",
                          "上位プロキシが接続を拒否しました",
                          "El proxy superior rechazó la conexión"};
// Each language must contain "^0", because naming() replaces it without checking that it was
// found.
const Texts kRefusedDetail{
    "Nothing at ^0 accepts connections at the port asked for. Please check the address and the "
    "port, or try your request again once the server is running.",
    "^0 では、指定されたポートで接続を受け付けていません。アドレスとポートを確認するか、"
    "サーバーが起動してからもう一度お試しください。",
    "Nada en ^0 acepta conexiones en el puerto solicitado. Verifique la dirección y el puerto, o "
    "intente su solicitud de nuevo cuando el servidor esté en marcha."};
const Texts kNotFound{"Server Not Found", "サーバーが見つかりません", "Servidor no encontrado"};
const Texts kServerNotFound{"The web server's name could not be found",
                            "ウェブサーバーの名前が見つかりません",
                            "No se encontró el nombre del servidor web"};
const Texts kProxyNotFound{"The upstream proxy's name could not be found",
                           "上位プロキシの名前が見つかりません",
                           "No se encontró el nombre del proxy superior"};
// The same rule holds here: "^0" must stay in all three texts when one is reworded. The quotes
// around it belong to the text, not to the name.
const Texts kNotFoundDetail{
    "No address could be found for the name \"^0\". Please check its spelling, or your network "
    "connection.",
    "名前「^0」のアドレスが見つかりませんでした。つづりかネットワーク接続を確認してください。",
    "No se encontró ninguna dirección para el nombre \"^0\". Verifique cómo está escrito o su "
    "conexión a la red."};
// Has no detail text of its own, since its page uses the cell of a timed out connection.
const Texts kFailed{"Connection Failed", "接続エラー", "Error de conexión"};
const Texts kServerFailed{"Could not connect to the web server",
                          "ウェブサーバーに接続できませんでした",
                          "No se pudo conectar con el servidor web"};
const Texts kProxyFailed{"Could not connect to the upstream proxy",
                         "上位プロキシに接続できませんでした",
                         "No se pudo conectar con el proxy superior"};
// Serves twice on its page, as the bold message and as the lead of the cell, where other families
// have kLead.
const Texts kEngineNotStarted{"Failed to start the Translation Engine",
                              "翻訳エンジンを起動できませんでした。",
                              "No se pudo iniciar la Máquina de traducción"};
const Texts kLead{"Varnel Web Translator was unable to respond to your request.",
                  "Varnel Web Translator はリクエストに対処できませんでした。",
                  "Varnel Web Translator no pudo responder a su solicitud."};
const Texts kNoLongerCached{
    "The page specified by the CLSID is no longer in the cache. Perhaps you've stopped and "
    "restarted 'Varnel Web Translator'? Try rrezurelating the original page.",
    "CLSID で指定されたページがすでにキャッシュから削除されています。Varnel Web Translator "
    "を中断して、再開したような場合に起こりやすいエラーです。原文ページを翻訳しなおしてみてください"
    "。",
    "The page specified by the CLSID is no longer in the cache. Perhaps you've stopped and "
    "restarted 'Varnel Web Translator'? Try rrezurelating the original page."};
// Ends in a colon because the engine's message follows in a small table of its own.
const Texts kEngineError{
    "The translation engine produced an error:", "翻訳エンジンに詳細不明エラーが発生しました：",
    "La máquina de traducción generó un error:"};
const Texts kGenericDetail{
    "If this problem persists, please consult the online documentation, or contact Varnel.",
    "この問題が発生し続ける場合は、オンラインヘルプを参照するか、または Varnel "
    "までお問い合わせください。",
    "Si este problema persiste, consulte la documentación en línea o contacte a Varnel."};
// Kept apart from kGenericDetail because the Japanese and Spanish wording differs; the English is
// the same.
const Texts kEngineNotStartedDetail{
    "If this problem persists, please consult the online documentation, or contact Varnel.",
    "この問題が発生し続ける場合は、オンラインヘルプで調べるか、あるいは Varnel "
    "までお問い合わせください。",
    "Si este problema persiste, consulte su documentación en línea o contacte a Varnel."};

// Whole table cells with their own <td> tags, so they become the body directly and must not pass
// through cell(). The order is that of the language numbers: English, Japanese, Spanish.
const char* const kTimedOutCell[3] = {
    "    <td><em>The web server specified in your URL could not be contacted.&nbsp; Please "
    "check\r\n"
    "    your URL or try your request again.</em><p><em>This error could have been caused "
    "by:</em><ul>\r\n"
    "      <li><em>Bad / misspelled URL</em></li>\r\n"
    "      <li><em>Following an invalid link</em></li>\r\n"
    "      <li><em>Your network connection and/or transient conditions on the "
    "Internet</em></li>\r\n"
    "      <li><em>Load conditions on the web server.</em></li>\r\n"
    "    </ul>\r\n"
    "    </td>\r\n",
    "    <td><em>ＵＲＬ指定されたアドレスに接続できません。ＵＲＬをもう一度確認してください。</"
    "em><p><em>このエラーの原因として、以下のような理由が考えられます：</em><ul>\r\n"
    "      <li><em>正しくないＵＲＬを指定</em></li>\r\n"
    "      <li><em>有効でないリンクをたどった</em></li>\r\n"
    "      <li><em>ネットワーク接続、あるいはインターネット通信上の問題</em></li>\r\n"
    "      <li><em>ウェブサーバーのロード・エラー</em></li>\r\n"
    "    </ul>\r\n"
    "    </td>\r\n",
    "    <td><em>El servidor web especificado en su URL no se pudo contactar.&nbsp; Verifique\r\n"
    "    su URL o intente su solicitud de nuevo.</em><p><em>Este error pudo haber sido causado "
    "por:</em><ul>\r\n"
    "      <li><em>Una URL equivocada / mal escrita</em></li>\r\n"
    "      <li><em>Seguir un enlace inválido</em></li>\r\n"
    "      <li><em>Su conexión a la red y/o condiciones transitorias en Internet</em></li>\r\n"
    "      <li><em>Condiciones de carga en el servidor web.</em></li>\r\n"
    "    </ul>\r\n"
    "    </td>\r\n",
};

// What a refused request is told: its title and why.
struct Refusal {
    // The key that refusalOf() searches by; the same number is expected in the response's status
    // line.
    int status;
    Texts title;
    Texts detail;
};

// The first entry doubles as the fallback for a status that is not listed, so 400 must stay in
// front. A status added here also needs its reason in StatusReason(), or its status line will read
// "Internal Server Error".
const Refusal kRefusals[] = {
    {400,
     {"Bad Request", "不正なリクエスト", "Solicitud incorrecta"},
     {"The request could not be understood.", "リクエストを解釈できませんでした。",
      "No se pudo entender la solicitud."}},
    {403,
     {"Forbidden", "禁止されています", "Prohibido"},
     {"This command is accepted only from the command bar of a page that Varnel Web Translator "
      "showed.",
      "このコマンドは、Varnel Web Translator が表示したページのコマンドバーからのみ受け付けます。",
      "Esta orden solo se acepta desde la barra de órdenes de una página que mostró Varnel Web "
      "Translator."}},
    {411,
     {"Length Required", "長さの指定が必要です", "Longitud requerida"},
     {"A request with a body must give its length.",
      "本文のあるリクエストには長さの指定が必要です。",
      "Una solicitud con cuerpo debe indicar su longitud."}},
    {413,
     {"Payload Too Large", "リクエストが大きすぎます", "Solicitud demasiado grande"},
     {"The request's body is too large.", "リクエストの本文が大きすぎます。",
      "El cuerpo de la solicitud es demasiado grande."}},
    {414,
     {"URI Too Long", "アドレスが長すぎます", "URI demasiado largo"},
     {"The requested address is too long.", "要求されたアドレスが長すぎます。",
      "La dirección solicitada es demasiado larga."}},
    {431,
     {"Request Header Fields Too Large", "ヘッダーが大きすぎます", "Encabezados demasiado grandes"},
     {"The request's header lines are too large or too many.",
      "リクエストのヘッダー行が大きすぎるか、多すぎます。",
      "Las líneas de encabezado de la solicitud son demasiado grandes o demasiadas."}},
    {501,
     {"Not Implemented", "未対応のリクエスト", "No implementado"},
     {"This kind of request is not supported.", "この種類のリクエストには対応していません。",
      "Este tipo de solicitud no es compatible."}},
    {503,
     {"Service Unavailable", "サービスを利用できません", "Servicio no disponible"},
     {"Too many connections are open; try again in a moment.",
      "接続が多すぎます。しばらくしてからもう一度お試しください。",
      "Hay demasiadas conexiones abiertas; inténtelo de nuevo en un momento."}},
};

// The reference points into the constant table and so stays valid. 413 finds "Payload Too Large",
// while an unlisted 405 would get the texts of 400.
const Refusal& refusalOf(int status) {
    for (const Refusal& r : kRefusals)
        if (r.status == status)
            return r;
    return kRefusals[0];
}

// Both arguments are taken as HTML and go in as they are, which lets EngineError pass a nested
// table as the detail. Text from outside must be escaped before it gets here.
std::string cell(const std::string& lead, const std::string& detail) {
    return "    <td><em>" + lead + "</em><p>\t\t" + detail + "\r\n    </td>\r\n";
}

const char* timedOutCell(LONG language) {
    // Maps numbers other than 0 and 1 to Spanish, as Texts::in does, which also keeps the index
    // within the array.
    return kTimedOutCell[language == 0 ? 0 : language == 1 ? 1 : 2];
}

// The text with the name of what was not reached, escaped, for ^0.
std::string naming(const char* text, const Unreached& unreached) {
    std::string named = text;
    // Finds the first "^0" only. In the English "Nothing at ^0 accepts" it is at 11, and the host
    // a.com gives "Nothing at a.com accepts". Without a "^0" the position would be npos and
    // replace() would throw std::out_of_range.
    const size_t at = named.find("^0");
    // The name is inserted after the search, so a "^0" within the name itself is left as it is.
    return named.replace(at, 2, EscapeHTML(unreached.host));
}

} // namespace

// Gives the reason phrase for the status line, always in English, whatever the language of the
// page. The results are string literals, so callers need not free or copy them.
const char* StatusReason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    // 500 has no case of its own and gets its phrase here, together with every status not listed
    // above.
    default:
        return "Internal Server Error";
    }
}

// Puts the page together as UTF-8 bytes. The status matters to the Refused family only, the
// engine's message to EngineError only, and the unreached host to the families for a connection
// that failed; the others ignore them, and so does the page's text.
std::string BuildErrorPage(ErrorFamily family, LONG language, int status,
                           const std::u16string& engineMessage, const Unreached& unreached) {
    // Starting values for the families that leave one or both unchanged.
    std::string title = kUnknownTitle.in(language);
    std::string strong = kUnknownStrong.in(language);
    std::string body;
    switch (family) {
    case ErrorFamily::ConnectionTimedOut:
        title = kTimedOut.in(language);
        strong = kTimedOutStrong.in(language);
        // Explains the possible causes in general terms and does not name the host.
        body = timedOutCell(language);
        break;
    case ErrorFamily::ConnectionRefused:
        title = kRefused.in(language);
        // The flag tells whether the host that refused was the upstream proxy or the web server
        // itself, so that the user looks in the right place.
        strong = (unreached.upstreamProxy ? kProxyRefused : kServerRefused).in(language);
        body = cell(kLead.in(language), naming(kRefusedDetail.in(language), unreached));
        break;
    case ErrorFamily::ServerNotFound:
        title = kNotFound.in(language);
        strong = (unreached.upstreamProxy ? kProxyNotFound : kServerNotFound).in(language);
        body = cell(kLead.in(language), naming(kNotFoundDetail.in(language), unreached));
        break;
    case ErrorFamily::ConnectionFailed:
        title = kFailed.in(language);
        strong = (unreached.upstreamProxy ? kProxyFailed : kServerFailed).in(language);
        // Shares the list of causes with the timeout; only the title and the bold message tell the
        // two pages apart.
        body = timedOutCell(language);
        break;
    case ErrorFamily::PageNoLongerCached:
        body = cell(kLead.in(language), kNoLongerCached.in(language));
        break;
    case ErrorFamily::EngineError:
        // The message is escaped while still UTF-16 and then converted to UTF-8 (code page 65001),
        // the charset the page declares. For example, "<b>" arrives as "&lt;b&gt;". The table tags
        // around it are added after the escaping and so remain markup.
        body = cell(kLead.in(language),
                    std::string(kEngineError.in(language)) +
                        "\r\n\t\t\t<table border=\"0\" width=\"80%\"><tr><td>" +
                        WideToMultiByteInCodePage(EscapeHTML(engineMessage), 65001) +
                        "</td></tr></table>");
        break;
    case ErrorFamily::EngineNotStarted:
        // Only the bold message changes; the title remains the one for an unknown error.
        strong = kEngineNotStarted.in(language);
        body = cell(strong, kEngineNotStartedDetail.in(language));
        break;
    case ErrorFamily::Generic:
        body = cell(kLead.in(language), kGenericDetail.in(language));
        break;
    // The braces give the reference a scope of its own, as a switch may not jump past its
    // initialization to a later label.
    case ErrorFamily::Refused: {
        const Refusal& refusal = refusalOf(status);
        // One text serves as both title and bold message; the cell then tells the reason. With 411
        // these are "Length Required" and "A request with a body must give its length."
        title = strong = refusal.title.in(language);
        body = cell(kLead.in(language), refusal.detail.in(language));
        break;
    }
    }
    // The body must be exactly one <td> cell, since the frame supplies the table and row around
    // it. Title and bold message go in unescaped, which holds as long as they come from the tables
    // above. The charset named here must agree with the content-type header that WriteErrorPage
    // sends.
    return "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<html>\r\n\r\n<head>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
           "<title>" +
           title + "</title>\r\n</head>\r\n\r\n<body bgcolor=\"#BEBEBE\">\r\n\r\n<h2>" +
           kHeading.in(language) +
           "</h2>\r\n<div align=\"center\"><center>\r\n\r\n"
           "<table border=\"1\" width=\"90%\">\r\n <tr>\r\n"
           "    <td bgcolor=\"#FFFFFF\"><font color=\"#FF0000\"><strong>" +
           strong +
           "</strong></font></td>\r\n </tr>\r\n</table>\r\n</center></div>\r\n\r\n"
           "<hr size=\"6\" width=\"90%\">\r\n<div align=\"center\"><center>\r\n\r\n"
           "<table border=\"0\" width=\"90%\">\r\n  <tr>\r\n" +
           body + "  </tr>\r\n</table>\r\n</center></div>\r\n</body>\r\n</html>\r\n";
}

// Sends the status line, the headers, an empty line and the page, in the order HTTP requires. The
// status should be the one the page was built with, or a refusal's text and its status line would
// disagree. The socket is not closed here.
void WriteErrorPage(SOCKET socket, int status, const std::string& page) {
    BufferedWriteSocketWrapper writer(socket);
    writer.Write("HTTP/1.0 " + std::to_string(status) + " " + StatusReason(status) + "\r\n");
    writer.WriteHeader("content-type", "text/html; charset=utf-8");
    // Counts bytes, not characters, as the header requires: the five characters of "接続エラー" add 15.
    writer.WriteHeader("content-length", std::to_string(page.size()));
    // Tells the browser not to send another request on this connection.
    writer.WriteHeader("connection", "close");
    // The empty line ends the headers; what follows is the page.
    writer.Write("\r\n");
    writer.Write(page);
    // The writer buffers, so what it still holds is sent here, before it goes out of scope.
    writer.Flush();
}
